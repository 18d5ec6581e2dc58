#!/usr/bin/env python3
"""Fails when a program or library needs, directly or through the libraries
it needs, a library it must not carry.

    check_program_links.py FILE [FILE ...]

Reads each file's ELF dynamic section (DT_NEEDED, DT_RUNPATH, DT_RPATH),
finds each needed library as the dynamic loader would (the file's run
paths, LD_LIBRARY_PATH, the loader's configured folders, the default ones)
and walks on through theirs. The installer, the applet and the page host
stand on the client support library and the windows layer: none may need the
script engine, the media decoders, the sound output or EGL. Prints each
offending chain and exits 1.
"""
import glob
import os
import re
import struct
import sys

FORBIDDEN = re.compile(r'^(libmozjs-|libavcodec|libavformat|libavutil|libavdevice|libavfilter|'
                       r'libswscale|libswresample|libpostproc|libSDL2|libEGL)')

DT_NULL, DT_NEEDED, DT_STRTAB, DT_RPATH, DT_RUNPATH = 0, 1, 5, 15, 29
PT_LOAD, PT_DYNAMIC = 1, 2


class ElfError(Exception):
    pass


def read_dynamic(path):
    """(needed names, run path folders) of a 64-bit little-endian ELF file."""
    with open(path, 'rb') as source:
        data = source.read()
    if len(data) < 64 or data[:4] != b'\x7fELF':
        raise ElfError(f"{path}: not an ELF file")
    if data[4] != 2 or data[5] != 1:
        raise ElfError(f"{path}: not a 64-bit little-endian ELF file")
    phoff, = struct.unpack_from('<Q', data, 32)
    phentsize, phnum = struct.unpack_from('<HH', data, 54)
    if phentsize < 56 or phoff + phentsize * phnum > len(data):
        raise ElfError(f"{path}: program headers outside the file")
    loads, dynamic = [], None
    for index in range(phnum):
        kind, _, offset, vaddr, _, filesz, _, _ = struct.unpack_from('<IIQQQQQQ', data, phoff + index * phentsize)
        if kind == PT_LOAD:
            loads.append((vaddr, offset, filesz))
        elif kind == PT_DYNAMIC:
            dynamic = (offset, filesz)
    if dynamic is None:
        return [], []
    offset, size = dynamic
    if offset + size > len(data):
        raise ElfError(f"{path}: dynamic section outside the file")
    entries = []
    for at in range(offset, offset + size - 15, 16):
        tag, value = struct.unpack_from('<qQ', data, at)
        if tag == DT_NULL:
            break
        entries.append((tag, value))
    strtab = next((value for tag, value in entries if tag == DT_STRTAB), None)
    if strtab is None:
        raise ElfError(f"{path}: dynamic section without a string table")
    table = next((offset + strtab - vaddr for vaddr, offset, filesz in loads
                  if vaddr <= strtab < vaddr + filesz), None)
    if table is None:
        raise ElfError(f"{path}: string table outside the loaded segments")

    def text(value):
        start = table + value
        end = data.find(b'\0', start)
        if start >= len(data) or end < 0:
            raise ElfError(f"{path}: a name outside the file")
        return data[start:end].decode('utf-8', 'replace')

    needed = [text(value) for tag, value in entries if tag == DT_NEEDED]
    origin = os.path.dirname(os.path.abspath(path))
    runpath = []
    for tag, value in entries:
        if tag in (DT_RUNPATH, DT_RPATH):
            runpath += [folder.replace('$ORIGIN', origin) for folder in text(value).split(':') if folder]
    return needed, runpath


def loader_folders():
    folders = []

    def read_conf(conf):
        try:
            with open(conf, encoding='utf-8', errors='replace') as source:
                lines = source.read().splitlines()
        except OSError:
            return
        for line in lines:
            line = line.split('#', 1)[0].strip()
            if line.startswith('include '):
                for included in sorted(glob.glob(line.split(None, 1)[1])):
                    read_conf(included)
            elif line:
                folders.append(line)

    read_conf('/etc/ld.so.conf')
    return folders + ['/lib/x86_64-linux-gnu', '/usr/lib/x86_64-linux-gnu', '/lib64', '/usr/lib64', '/lib', '/usr/lib']


def find_library(name, runpath, system):
    if '/' in name:
        return name if os.path.exists(name) else None
    environment = [folder for folder in os.environ.get('LD_LIBRARY_PATH', '').split(':') if folder]
    for folder in environment + runpath + system:
        candidate = os.path.join(folder, name)
        if os.path.isfile(candidate):
            return candidate
    return None


def forbidden_chains(path, system):
    """Chains of needed libraries from path that end in a forbidden one."""
    found, seen = [], set()
    work = [(path, [os.path.basename(path)])]
    while work:
        current, chain = work.pop()
        needed, runpath = read_dynamic(current)
        for name in needed:
            if FORBIDDEN.match(name):
                found.append(chain + [name])
                continue
            library = find_library(name, runpath, system)
            if library is None or os.path.realpath(library) in seen:
                continue
            seen.add(os.path.realpath(library))
            work.append((library, chain + [name]))
    return found


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    system = loader_folders()
    problems = []
    for path in sys.argv[1:]:
        try:
            chains = forbidden_chains(path, system)
        except (OSError, ElfError) as error:
            problems.append(str(error))
            continue
        for chain in chains:
            problems.append(f"{path} needs {chain[-1]}: " + " -> ".join(chain))
    for problem in problems:
        print(problem)
    if problems:
        print(f"check_program_links: {len(problems)} problems")
        return 1
    print(f"check_program_links: {len(sys.argv) - 1} files need none of the engine's heavy libraries")
    return 0


if __name__ == '__main__':
    sys.exit(main())
