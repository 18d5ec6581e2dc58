#!/usr/bin/env python3
"""Fails when configuring a tree a second time, with nothing changed, changes
a command of its build: ninja would then compile or link again what the
first build made, each time a new source file makes the build configure
again.

    check_configure_twice.py ROOT SCRATCH

Configures ROOT's release preset with the tests on (so every CMake file but
the fuzz targets' is read) afresh in SCRATCH, keeps its compile commands
(compile_commands.json) and the build's other commands (ninja -t commands:
archives, links, generated files), configures SCRATCH again as the build
itself does, and compares. Prints each changed command, by the file it
writes, with the first one's two forms, and exits 1, leaving SCRATCH to look
into; removes SCRATCH and exits 0 when every command stayed as it was.
"""
import json
import os
import shlex
import shutil
import subprocess
import sys


class ConfigureError(Exception):
    pass


def run(command, folder):
    done = subprocess.run(command, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        sys.stderr.write(''.join(done.stdout.splitlines(keepends=True)[-20:]))
        raise ConfigureError(f"{' '.join(command)} failed (exit {done.returncode})")
    return done.stdout


def written_file(command):
    """The file a command writes (its -o), or the command itself without one."""
    try:
        words = shlex.split(command)
    except ValueError:
        return command
    if '-o' in words[:-1]:
        return words[words.index('-o') + 1]
    return command


def commands_of(scratch):
    """Every command of the build, by the file it writes."""
    path = os.path.join(scratch, 'compile_commands.json')
    try:
        with open(path, encoding='utf-8') as source:
            entries = json.load(source)
        compiles = {written_file(entry['command']): entry['command'] for entry in entries}
    except (OSError, ValueError, KeyError, TypeError) as error:
        raise ConfigureError(f"{path}: no compile commands to read ({error})")
    commands = dict(compiles)
    for line in run(['cmake', '--build', scratch, '--', '-t', 'commands'], scratch).splitlines():
        written = written_file(line)
        if written not in compiles:
            commands[written] = line
    return commands


def changes(before, after):
    """A line per command that went, came or changed, by the file it writes."""
    lines = []
    for written in sorted(before.keys() | after.keys()):
        if written not in after:
            lines.append(f"gone: {written}")
        elif written not in before:
            lines.append(f"came: {written}")
        elif before[written] != after[written]:
            lines.append(f"changed: {written}")
    return lines


def first_change(before, after):
    """The two forms of the first command that changed, to show how."""
    for written in sorted(before.keys() & after.keys()):
        if before[written] != after[written]:
            return f"first configure:  {before[written]}\nsecond configure: {after[written]}"
    return None


def main(arguments):
    if arguments in (["--help"], ["-h"]):
        print(__doc__.strip())
        return 0
    if len(arguments) != 2:
        sys.exit("usage: check_configure_twice.py ROOT SCRATCH (or --help)")
    root, scratch = (os.path.abspath(argument) for argument in arguments)
    if not os.path.isfile(os.path.join(root, 'CMakePresets.json')):
        sys.exit(f"check_configure_twice: {root} holds no CMakePresets.json")
    if os.path.exists(scratch) and not os.path.isfile(os.path.join(scratch, 'CMakeCache.txt')):
        sys.exit(f"check_configure_twice: {scratch} is there and is no build tree; name a new folder")
    shutil.rmtree(scratch, ignore_errors=True)
    try:
        run(['cmake', '--preset', 'release', '-B', scratch, '-DTUVIK_TESTS=ON'], root)
        first = commands_of(scratch)
        run(['cmake', '-S', root, '-B', scratch], root)
        second = commands_of(scratch)
    except ConfigureError as error:
        sys.exit(f"check_configure_twice: {error}")
    changed = changes(first, second)
    for line in changed:
        print(line)
    if changed:
        shown = first_change(first, second)
        if shown:
            print(shown)
        print(f"check_configure_twice: the second configure changed {len(changed)} of {len(first)} commands")
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    print(f"check_configure_twice: {len(first)} commands, the same after the second configure")
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
