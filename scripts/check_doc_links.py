#!/usr/bin/env python3
"""Fails when a relative link in the README or a page of docs/ names a file
or folder that does not exist, or a heading that a Markdown page does not
have, so a page or heading that moves or goes takes its links with it.

    check_doc_links.py ROOT

Reads ROOT/README.md and ROOT/docs/*.md. A link is the target of a Markdown
link, [text](target); web and mail addresses are left alone, and fenced code
blocks are skipped. An anchor (#heading) is checked against the headings of
the page it names, made into anchors as the repository's web view makes
them. Prints each broken link as FILE:LINE: TARGET and exits 1; prints a
summary and exits 0 when every link holds.
"""
import glob
import os
import re
import sys

LINK = re.compile(r'\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)')
WEB = re.compile(r'^[a-zA-Z][a-zA-Z0-9+.-]*:')
HEADING = re.compile(r'^#{1,6}\s+(.*?)\s*#*\s*$')


def fenced_lines(path):
    """(line number, line) of every line outside fenced code blocks."""
    fenced = False
    with open(path, encoding='utf-8') as page:
        for number, line in enumerate(page, 1):
            if line.lstrip().startswith('```'):
                fenced = not fenced
                continue
            if not fenced:
                yield number, line


def anchors_of(path):
    """The anchors of a page's headings: lower case, punctuation dropped,
    blanks made hyphens, a repeated heading numbered -1, -2, ..."""
    anchors = set()
    for _, line in fenced_lines(path):
        heading = HEADING.match(line)
        if not heading:
            continue
        anchor = re.sub(r'[^\w\- ]', '', heading.group(1).lower()).replace(' ', '-')
        unique, count = anchor, 0
        while unique in anchors:
            count += 1
            unique = f"{anchor}-{count}"
        anchors.add(unique)
    return anchors


def links_of(path):
    """(line number, target) of every link outside fenced code blocks."""
    for number, line in fenced_lines(path):
        for match in LINK.finditer(line):
            yield number, match.group(1)


def holds(page, target):
    """Whether a link's file (and heading, when it names one) is there."""
    path, _, anchor = target.partition('#')
    named = os.path.join(os.path.dirname(page), path) if path else page
    if not os.path.exists(named):
        return False
    if not anchor or not named.endswith('.md'):
        return True
    return anchor in anchors_of(named)


def broken_links(root):
    pages = [os.path.join(root, 'README.md')] + sorted(glob.glob(os.path.join(root, 'docs', '*.md')))
    checked = 0
    broken = []
    for page in pages:
        if not os.path.isfile(page):
            broken.append(f"{os.path.relpath(page, root)}: the page itself is missing")
            continue
        for number, target in links_of(page):
            if WEB.match(target):
                continue
            checked += 1
            if not holds(page, target):
                broken.append(f"{os.path.relpath(page, root)}:{number}: {target}")
    return len(pages), checked, broken


def main(arguments):
    if arguments in (["--help"], ["-h"]):
        print(__doc__.strip())
        return 0
    if len(arguments) != 1:
        sys.exit("usage: check_doc_links.py ROOT (or --help)")
    if not os.path.isdir(arguments[0]):
        sys.exit(f"check_doc_links: {arguments[0]} is not a folder")
    pages, checked, broken = broken_links(arguments[0])
    for line in broken:
        print(line)
    if broken:
        print(f"check_doc_links: {len(broken)} broken link(s) in {pages} page(s)")
        return 1
    print(f"check_doc_links: {checked} relative links in {pages} pages, all found")
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
