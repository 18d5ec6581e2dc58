#!/usr/bin/env python3
"""Runs the commands of the README and of docs/*.md that play something
through the page host, as the pages write them, and fails when one does
not play the engine library of the build it was run from.

    check_doc_commands.py [BUILD]

BUILD is a built release tree (default build/release). The commands run as
a reader would run them from a fresh clone: in a folder laid out as the
repository (its scripts, the samples' catalog, and build/release holding
the built programs, without the store that play.sh keeps there), for a user
whose own registry store already names another engine library (a copy of
the engine registered by a copy of the host, as another clone's build
would have done). A command of a code block is one that starts
scripts/play.sh or tuvik-host; in a block that shows a session, only its
lines after "$ " are commands, and the block's other commands run before
it in the same folder. play.sh is told the tree is built
(TUVIK_PLAY_BUILD), so it neither installs nor builds; no display is
given, so everything plays off-screen. A command passes when the host says
it loaded this build's engine library (registered now, or named by the
store), warns of no other engine, and exits 0 (2 after a load it tells as
failed). Skipped, and said so: usage lines, the guides' steps that need a
presentation of the reader's own making (my-show) and blocks that build.
Prints one line per failure and exits 1; a summary and 0 when all pass.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HOST_START = re.compile(r'(^|[\s/])(scripts/play\.sh|tuvik-host)(\s|$)')
COMMENT = re.compile(r'\s{2,}#.*$')
SKIPS = (
    (re.compile(r'^usage:|\[[A-Z-]'), 'a usage line'),
    (re.compile(r'\bmy-show\b'), 'needs the reader\'s own presentation'),
    (re.compile(r'\bcmake\b'), 'builds'),
)
REPOSITORY_PLACEHOLDER = '/path/to/the/repository'
# A command that has not ended by then hangs: it is told as a failure, so
# the test run goes on to its end.
COMMAND_SECONDS = 300


def code_blocks(path):
    """The code blocks of a page (fenced, or indented by four spaces after a
    blank line), each a list of its lines without their indentation."""
    blocks, block, fenced, indent = [], None, False, 0
    previous_blank = True
    with open(path, encoding='utf-8') as page:
        for raw in page:
            line = raw.rstrip('\n')
            stripped = line.lstrip()
            if stripped.startswith('```'):
                if fenced:
                    blocks.append(block)
                    block, fenced = None, False
                else:
                    block, fenced = [], True
                continue
            if fenced:
                block.append(line)
                continue
            leading = len(line) - len(stripped)
            if block is not None and (not stripped or leading >= indent):
                block.append(line[indent:] if stripped else '')
                continue
            if block is not None:
                blocks.append(block)
                block = None
            if stripped and leading >= 4 and previous_blank:
                indent = leading
                block = [stripped]
            previous_blank = not stripped
    if block is not None:
        blocks.append(block)
    return blocks


def commands_of(block):
    """The commands of a block: its "$ " lines when it shows a session,
    otherwise every line; comments after two blanks dropped."""
    lines = [line for line in block if line.strip()]
    session = [line[2:] for line in lines if line.startswith('$ ')]
    chosen = session if session else lines
    return [COMMENT.sub('', line).strip() for line in chosen]


def skip_reason(commands):
    for command in commands:
        for pattern, reason in SKIPS:
            if pattern.search(command):
                return reason
    return None


def lay_out_clone(source, build, clone):
    """A folder laid out as the repository, its release tree the built one
    (each entry linked) without play.sh's store."""
    shutil.copytree(os.path.join(source, 'scripts'), os.path.join(clone, 'scripts'))
    os.makedirs(os.path.join(clone, 'samples'))
    for name in os.listdir(os.path.join(source, 'samples')):
        if name == 'SampleCatalog.cpp' or name.endswith('.html'):
            shutil.copy(os.path.join(source, 'samples', name), os.path.join(clone, 'samples', name))
    release = os.path.join(clone, 'build', 'release')
    os.makedirs(release)
    for name in os.listdir(build):
        if name not in ('play-root', 'play-build.log'):
            os.symlink(os.path.join(build, name), os.path.join(release, name))
    return release


def register_other_engine(build, folder, user_root):
    """The user's store naming a copy of the engine: the copied host
    registers the engine beside it."""
    os.makedirs(folder)
    for name, source in (('tuvik-host', os.path.join(build, 'Hosts', 'Browser', 'tuvik-host')),
                         ('libQxengine.so', os.path.join(build, 'libQxengine.so'))):
        # A hard link where the file system allows one: a file of its own
        # path, which the loader maps as it would a copy.
        try:
            os.link(source, os.path.join(folder, name))
        except OSError:
            shutil.copy2(source, os.path.join(folder, name))
    environment = dict(os.environ, TUVIK_ROOT=user_root)
    try:
        done = subprocess.run([os.path.join(folder, 'tuvik-host'), '--register'], env=environment,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              timeout=COMMAND_SECONDS)
    except subprocess.TimeoutExpired:
        sys.exit('check_doc_commands: the copied host did not register its engine within %d s' % COMMAND_SECONDS)
    if done.returncode != 0:
        sys.exit('check_doc_commands: the copied host did not register its engine: ' + done.stdout.strip())
    return os.path.join(folder, 'libQxengine.so')


def check_run(command, done, engine, other):
    """Why the run of a command that starts the host failed; None when it
    played this build's engine."""
    output = done.stdout
    said = re.search(r'^tuvik-host: engine library (.*) \((named by the registry store|registered now)\)$',
                     output, re.MULTILINE)
    failed_load = re.search(r'^tuvik-host: error: ', output, re.MULTILINE) is not None
    if not said:
        return 'no line naming the engine library it loaded (exit %d): %s' % (done.returncode,
                                                                              output.strip()[-300:])
    if os.path.realpath(said.group(1)) != os.path.realpath(engine):
        return 'played %s, not this build\'s %s' % (said.group(1), engine)
    if 'another engine library' in output or other in output:
        return 'warned of another engine: ' + output.strip()[-300:]
    if done.returncode != (2 if failed_load else 0):
        return 'exited %d: %s' % (done.returncode, output.strip()[-300:])
    return None


def main():
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(source, 'build', 'release'))
    if len(sys.argv) > 2 or not os.access(os.path.join(build, 'Hosts', 'Browser', 'tuvik-host'), os.X_OK):
        sys.exit('usage: scripts/check_doc_commands.py [BUILD] (a built release tree)')
    engine = os.path.join(build, 'libQxengine.so')
    pages = [os.path.join(source, 'README.md')] + sorted(
        os.path.join(source, 'docs', name) for name in os.listdir(os.path.join(source, 'docs'))
        if name.endswith('.md'))

    failures, ran, skipped = [], 0, 0
    with tempfile.TemporaryDirectory(prefix='tuvik-doc-commands-') as work:
        home = os.path.join(work, 'home')
        os.makedirs(home)
        other = register_other_engine(build, os.path.join(work, 'other'),
                                      os.path.join(home, '.local', 'share', 'tuvik'))
        environment = {name: value for name, value in os.environ.items()
                       if name not in ('TUVIK_ROOT', 'XDG_DATA_HOME', 'DISPLAY', 'WAYLAND_DISPLAY', 'TUVIK_LOG')}
        environment['HOME'] = home
        for page in pages:
            clone = os.path.join(work, 'clone-' + os.path.basename(page)[:-3])
            release = lay_out_clone(source, build, clone)
            environment['TUVIK_PLAY_BUILD'] = release
            for block in code_blocks(page):
                commands = commands_of(block)
                if not any(HOST_START.search(command) for command in commands):
                    continue
                reason = skip_reason(commands)
                if reason:
                    skipped += 1
                    print('check_doc_commands: skipped (%s): %s' % (reason, commands[-1]))
                    continue
                for command in commands:
                    command = command.replace(REPOSITORY_PLACEHOLDER, clone)
                    try:
                        done = subprocess.run(['bash', '-c', command], cwd=clone, env=environment,
                                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                              stderr=subprocess.STDOUT, text=True, errors='replace',
                                              timeout=COMMAND_SECONDS)
                    except subprocess.TimeoutExpired:
                        failures.append('%s: %s: still running after %d s' % (os.path.relpath(page, source),
                                                                               command, COMMAND_SECONDS))
                        continue
                    if not HOST_START.search(command):
                        continue
                    ran += 1
                    why = check_run(command, done, engine, other)
                    if why:
                        failures.append('%s: %s: %s' % (os.path.relpath(page, source), command, why))
    for failure in failures:
        print('check_doc_commands: ' + failure, file=sys.stderr)
    if ran == 0:
        print('check_doc_commands: no command of the pages starts the page host', file=sys.stderr)
        return 1
    if failures:
        return 1
    print('check_doc_commands: %d commands of the pages played this build\'s engine (%d blocks skipped)'
          % (ran, skipped))
    return 0


if __name__ == '__main__':
    sys.exit(main())
