#!/usr/bin/env python3
"""Counts every test of one or more ctest runs, not every ctest test.

A ctest test that runs many gtest tests (a shard) writes gtest's JSON report
named after itself into the run's reports folder; its tests are counted from
that report. A ctest test without a report (one test in a process of its own,
or a script) counts as one test. A shard that failed without a report ended
early (a sanitizer aborts the process): its tests are counted from the output
ctest kept, and the test that was running is named as failed.

usage: suite_counts.py JUNIT_FILE:REPORTS_DIR...
Prints each failed test, then one line "suite: P passed, F failed".
Exits non-zero when a run's files cannot be read.
"""
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

RUN = re.compile(r"^\[ RUN      \] (\S+)", re.M)
ENDED = re.compile(r"^\[ {7}OK \] (\S+)|^\[  FAILED  \] (\S+) \(|^\[  SKIPPED \] (\S+)", re.M)


class Counts:
    def __init__(self):
        self.passed = 0
        self.failed = []
        self.skipped = 0

    def add_report(self, shard, report):
        for suite in report.get("testsuites", []):
            for test in suite.get("testsuite", []):
                name = f"{suite.get('name', '?')}.{test.get('name', '?')}"
                if test.get("failures"):
                    self.failed.append(f"{shard}: {name}")
                else:
                    self.passed += 1
                    if test.get("result") == "SKIPPED":
                        self.skipped += 1

    def add_ended_early(self, shard, output):
        ended = set()
        for match in ENDED.finditer(output):
            ok, failed, skipped = match.groups()
            if ok or skipped:
                self.passed += 1
                ended.add(ok or skipped)
            else:
                self.failed.append(f"{shard}: {failed}")
                ended.add(failed)
        running = [name for name in RUN.findall(output) if name not in ended]
        where = f" while running {running[-1]}" if running else ""
        self.failed.append(f"{shard}: the process ended early{where}")


def read_run(junit_path, reports_dir, counts):
    root = ET.parse(junit_path).getroot()
    for case in root.iter("testcase"):
        name = case.get("name", "?")
        failed = case.get("status") == "fail" or case.find("failure") is not None
        report_path = os.path.join(reports_dir, name + ".json")
        if os.path.isfile(report_path):
            with open(report_path, encoding="utf-8") as file:
                counts.add_report(name, json.load(file))
            # A shard whose tests all passed can still fail at exit (the
            # leak checker runs after the report is written).
            if failed and not any(f.startswith(name + ":") for f in counts.failed):
                counts.failed.append(f"{name}: failed after its tests (see its output)")
        elif failed:
            output = case.findtext("system-out") or ""
            if ".shard-" in name:
                counts.add_ended_early(name, output)
            else:
                counts.failed.append(name)
        else:
            counts.passed += 1
            if case.get("status") in ("notrun", "disabled"):
                counts.skipped += 1


def main(argv):
    if len(argv) < 2:
        print("usage: suite_counts.py JUNIT_FILE:REPORTS_DIR...", file=sys.stderr)
        return 2
    counts = Counts()
    for run in argv[1:]:
        junit_path, _, reports_dir = run.partition(":")
        try:
            read_run(junit_path, reports_dir, counts)
        except (OSError, ET.ParseError, json.JSONDecodeError) as error:
            print(f"suite_counts: cannot read the run {run}: {error}", file=sys.stderr)
            return 1
    for failure in counts.failed:
        print(f"FAILED {failure}")
    skipped = f" ({counts.skipped} of them skipped)" if counts.skipped else ""
    print(f"suite: {counts.passed} passed{skipped}, {len(counts.failed)} failed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
