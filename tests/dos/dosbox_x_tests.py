#!/usr/bin/env python3
"""The DOS program on DOS 7.10 with long file names: DOSBox-X under Node.js.

One headless DOSBox-X run (dosbox-x.mjs beside this file) executes the listing, tree and
summary cases of the DOS suite from a batch file, with long names on, over folders made
here; each case's output and exit code land in files on C:. They are compared with the
host build's output on the same folders (drives mapped with the same labels, cluster
size and space), with the texts of expected.py where short names are asked for, and
checked for what only DOS 7 gives: long names shown, sorted and coloured, the extended
free-space figures (7303h) in the footers, and trees several levels deep.

DOSBox-X's quirks that the cases keep clear of (see the runner): no keyboard, so every
case pauses nowhere (-p); EXIT would end the emulator, so the batch file is CALLed; the
drive table (21/52) holds no drive, so the drive summary lists none; 21/36 caps at 2 GB,
so the footer of a large drive shows whether 7303h was used.

Usage: dosbox_x_tests.py ZAVL.EXE HOST_ZAVL SCRDUMP.EXE PROBE.EXE
"""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import expected  # noqa: E402  (the texts of the DOSBox 0.74 cases)
from video_tests import Dump  # noqa: E402

SIZE = '-size 512,8,2000,1000'   # 4,096-byte clusters, 2,000 of them, 1,000 free
HOST_SPACE = 'cluster=4096,total=8192000,free=4096000'
STAMP = 1262347200               # 2010-01-01 12:00 UTC

failures = []


def fail(message):
    failures.append(message)
    print('FAIL: ' + message)


def put_file(path, size, stamp=STAMP):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(b'x' * size)
    os.utime(path, (stamp, stamp))


def stamp_folders(top):
    """Folder times last, deepest first: writing into a folder changes its time."""
    for here, _, _ in sorted(os.walk(top), key=lambda w: -w[0].count(os.sep)):
        os.utime(here, (STAMP, STAMP))


# Long names of every kind: blanks, several dots, mixed case, brackets; extensions with a
# colour of their own (.txt, .c, .exe) and without (.markdown, .bak).
LONG_FILES = [
    ('Long File Name.txt', 7),
    ('another long name with spaces.markdown', 1234),
    ('beta source.c', 5),
    ('Gamma Ray.exe', 98765),
    ('zeta backup.bak', 10),
    ('SHORT.TXT', 4),
    ('archive.tar.gz', 300),
]
LONG_FOLDERS = ['[Mixed Case Folder]', 'Another Folder']

# Deep trees: long names on every level, plain one-letter chains, a long and a short one.
DEEP_TREE = [
    'Long Dir One/Long Sub Dir/Third Level Folder/Fourth level/Fifth level/file one.txt',
    'Long Dir One/Second Branch/notes.txt',
    'A/B/C/D/E/F/G/H/deep.txt',
    'LONGDIR1/SUB/x.txt',
    'Mixed Case/Sub Folder With A Long Name That Passes The Name Column/y.txt',
]


def make_drives(work):
    drives = {}
    for letter in 'cdeglt':
        drives[letter] = os.path.join(work, 'drive_' + letter)
        os.makedirs(drives[letter])
    for name, size, date, is_dir in expected.FIXTURE:
        path = os.path.join(drives['d'], name)
        stamp = int(__import__('calendar').timegm(date + (0, 0, 0)))
        if is_dir:
            os.makedirs(path)
            os.utime(path, (stamp, stamp))
        else:
            put_file(path, size, stamp)
    for path, size in (('TOP.TXT', 100), ('ONE/A.TXT', 2000), ('ONE/TWO/B.TXT', 3000), ('THREE/C.TXT', 40000)):
        put_file(os.path.join(drives['e'], path), size)
    stamp_folders(drives['e'])
    for name, size in LONG_FILES:
        put_file(os.path.join(drives['l'], name), size)
    for name in LONG_FOLDERS:
        put_file(os.path.join(drives['l'], name, 'inner file.txt'), 3)
    stamp_folders(drives['l'])
    for i, path in enumerate(DEEP_TREE):   # sizes of different cluster counts: no ties by size
        put_file(os.path.join(drives['t'], path), 5000 * (i + 1))
    stamp_folders(drives['t'])
    put_file(os.path.join(drives['g'], 'ONE.TXT'), 1)
    return drives


def make_many(work):
    """C: and a drive M: of 10,000 long names: more entries than conventional memory
    holds with such names, so the heap reaches into extended memory; and the trees at
    the heap's edge, past what the data segment holds."""
    drives = {letter: os.path.join(work, 'drive_' + letter) for letter in 'cm' + ''.join(EDGE_TREES)}
    for path in drives.values():
        os.makedirs(path)
    for i in range(1, MANY + 1):
        put_file(os.path.join(drives['m'], 'Long file name number %05d.text' % i), i % 700)
    for letter, folders in EDGE_TREES.items():
        make_edge_tree(drives[letter], folders)
    return drives


def make_edge_tree(top, folders):
    """The DOS suite's tree at the heap's edge: empty folders D0000001... beside a chain
    of 37 one-letter folders A\\A\\...\\A, each holding a 1-byte F.TXT."""
    for i in range(1, folders + 1):
        os.makedirs(os.path.join(top, 'D%07d' % i))
    chain = top
    for _ in range(37):
        chain = os.path.join(chain, 'A')
        put_file(os.path.join(chain, 'F.TXT'), 1)
    stamp_folders(top)


MANY = 10000
# The edge trees by drive: about 950 folders fill the data segment. DOSBox-X (this build)
# crashes (an uncaught WebAssembly exception after "DIRCACHE: FindFirst/Next: All slots
# full. Resetting") when a walk enters some 2,000 or more subfolders of one folder: its
# own DIR /S does on this fixture from 1,800 folders, ZAVL's tree from about 2,600, while
# the 5,050 folders of the DOS suite's forest (101 to a folder) are walked without harm.
# So the fixture stays at 1,500 here; DOSBox 0.74 runs it up to 12,000.
EDGE_TREES = {'u': 1000, 'v': 1500}

MOUNTS = {
    'c': '-label ZAVLPROG',
    'd': '-label FIXTURE ' + SIZE,
    'e': '-label TREES ' + SIZE,
    'g': '-label BIGDISK',          # DOSBox-X's own figures: more than 21/36 can tell
    'l': '-label LONGNAME ' + SIZE,
    't': '-label DEEPTREE ' + SIZE,
    'm': '-label MANY ' + SIZE,
}
MOUNTS.update({letter: '-label EDGE%d %s' % (folders, SIZE) for letter, folders in EDGE_TREES.items()})

# Each case: name, current drive and directory, ZAVL arguments, and what its output must
# equal: "host" the host build's output on the same folders with the same arguments, a
# case of expected.py (the text of the DOS 5 suite), or None (checked below). Names are
# 8.3: they become C:\NAME.OUT and C:\NAME.ERR.
CASES = [
    ('LFNLIST1', 'L:\\', r'-p1 L:\*.*', 'host'),
    ('LFNLIST4', 'C:\\', r'-p L:\*.*', 'host'),
    ('LFNBYEXT', 'C:\\', r'-p -q L:\*.*', 'host'),
    ('LFN6', 'C:\\', r'-p6 L:\*.*', 'host'),
    ('LFNSORTE', 'C:\\', r'-p1 -e L:\*.*', 'host'),
    ('LFNSHORT', 'C:\\', r'-l -p1 L:\*.*', None),
    ('LFNSUB', 'C:\\', r'-p1 "L:\[Mixed Case Folder]\*.*"', 'host'),
    ('LFNTREE', 'C:\\', '-p -d T:\\', 'host'),
    ('LFNTREES', 'C:\\', '-p -d -s T:\\', 'host'),
    ('SFNTREE', 'C:\\', '-l -p -d T:\\', None),
    ('TREE', 'C:\\', '-p -d E:\\', 'host'),
    ('TREEL', 'C:\\', '-l -pd E:\\', None),
    ('LIST1', 'D:\\', r'-l -p1 D:\*.*', 'one_column'),
    ('LIST4', 'C:\\', r'-l -p D:\*.*', 'four_columns'),
    ('LIST1LFN', 'C:\\', r'-p1 D:\*.*', 'host'),
    ('EXCL', 'C:\\', r'-l /p/1 !*.bak D:\*.*', 'exclude_bak'),
    ('RELATIVE', 'D:\\SUBDIR', r'-l -p1 ..\*.C', 'only_c'),
    ('MISSING', 'C:\\', r'-p L:\NONE.TXT', 'host'),
    ('DRIVES', 'C:\\', r'-pi', 'drive_summary'),
    ('BIGDISK', 'C:\\', r'-p G:\*.*', None),
]
EXIT_CODES = {'MISSING': 2, 'FULLDISK': 3}

# Cases drawn in colour on the screen, each followed by a screen dump.
SCREEN_CASES = [
    ('LFNCOLOR', r'-p L:\*.*'),
]


def case_lines(name, args, output=None):
    """ZAVL.EXE run with its output into C:\\NAME.OUT (or the given file) and its exit
    code into C:\\NAME.ERR."""
    return [r'C:\ZAVL.EXE %s > %s' % (args, output or r'C:\%s.OUT' % name),
            r'if errorlevel 1 echo 1>> C:\%s.ERR' % name,
            r'if errorlevel 2 echo 2>> C:\%s.ERR' % name,
            r'if errorlevel 3 echo 3>> C:\%s.ERR' % name,
            r'echo done>> C:\%s.ERR' % name]


# A listing redirected onto a full disk: a floppy image made in DOS (fd_360: 362,496 bytes
# free) and filled to its last byte takes none of the output, which is lost. That is a
# failed run (exit code 3, reported on standard error), not one that went well.
FULL_DISK_FILL = 362496


def full_disk_lines():
    return ['imgmake FULL.IMG -t fd_360', 'imgmount a FULL.IMG -t floppy', r'copy C:\FILL.BIN A:\ > NUL'] + \
        case_lines('FULLDISK', r'-p1 D:\*.*', r'A:\OUT.TXT')


def redirected_batch():
    lines = ['@echo off']
    for name, where, args, _ in CASES:
        drive, directory = where.split(':', 1)
        lines += [drive + ':', 'cd ' + directory] + case_lines(name, args)
    return lines + ['C:'] + full_disk_lines()


def screen_batch():
    lines = ['@echo off']
    for name, args in SCREEN_CASES:
        lines += ['cls', r'C:\ZAVL.EXE ' + args, r'C:\SCRDUMP.EXE C:\%s.DMP' % name]
    return lines


def edge_case(folders):
    return 'EDGE%d' % folders


def many_batch():
    lines = ['@echo off', r'C:\PROBE.EXE > C:\PROBE.OUT'] + case_lines('MANY', r'-p1 M:\*.*')
    for letter, folders in EDGE_TREES.items():
        lines += case_lines(edge_case(folders), '-kpd %s:\\' % letter.upper())
    return lines


def start_dosbox_x(drives, machine, lines, *settings):
    """Starts one DOSBox-X run of the batch file; finish_dosbox_x waits for it."""
    with open(os.path.join(drives['c'], 'RUN.BAT'), 'w', newline='\r\n') as f:
        f.write('\n'.join(lines) + '\n')
    command = ['node', os.path.join(HERE, 'dosbox-x.mjs'), '--timeout', '120',
               '--set', 'dosbox.machine=' + machine]
    for setting in settings:
        command += ['--set', setting]
    for letter, path in drives.items():
        command += ['--drive', '%s=%s' % (letter, path), '--mount', '%s=%s' % (letter, MOUNTS[letter])]
    command += ['--', r'CALL C:\RUN.BAT']
    return machine, subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def finish_dosbox_x(run):
    machine, process = run
    _, errors = process.communicate(timeout=180)
    if process.returncode != 0:
        fail('DOSBox-X run on %s ended with status %d: %s' % (machine, process.returncode, errors.strip()))
    # DOSBox-X reports an invalid opcode or a wild write of the program as errors.
    for line in errors.splitlines():
        if 'Illegal' in line or 'Unhandled' in line or 'E_Exit' in line:
            fail('DOSBox-X on %s: %s' % (machine, line))


def dos_output(drives, name):
    path = os.path.join(drives['c'], name + '.OUT')
    if not os.path.exists(path):
        fail(name + ': no output')
        return ''
    return open(path, 'rb').read().decode('cp437').replace('\r\n', '\n')


def exit_code(drives, name):
    path = os.path.join(drives['c'], name + '.ERR')
    if not os.path.exists(path):
        return 'missing'
    lines = open(path).read().split()
    if 'done' not in lines:
        return 'unfinished'
    return 3 if '3' in lines else 2 if '2' in lines else 1 if '1' in lines else 0


def expect_code(drives, name, want):
    got = exit_code(drives, name)
    if got != want:
        fail('%s: exit code %s, expected %s' % (name, got, want))


def host_output(host_zavl, drives, cwd, args):
    mapped = ';'.join('%s=%s,label=%s,%s' % (letter.upper(), drives[letter], MOUNTS[letter].split()[1], HOST_SPACE)
                      for letter in 'deltm' + ''.join(EDGE_TREES) if letter in drives)
    env = dict(os.environ, ZAVL_DRIVES=mapped, TZ='UTC', XDG_CONFIG_HOME=os.path.join(cwd, '.config'))
    env.pop('ZAVL', None)
    result = subprocess.run([host_zavl] + args, cwd=cwd, env=env, capture_output=True, timeout=60)
    return result.stdout.decode('utf-8')


def expect_same(name, dos, host):
    if dos != host:
        fail(name + ': differs from the host build')
        for i, (a, b) in enumerate(zip(dos.splitlines(), host.splitlines())):
            if a != b:
                print('  line %d\n    dos:  %r\n    host: %r' % (i + 1, a, b))
                break
        else:
            print('  %d lines on DOS, %d on the host' % (len(dos.splitlines()), len(host.splitlines())))


def expect_text(name, dos, text):
    if text not in dos:
        fail('%s: no "%s"' % (name, text))


def expect_order(name, dos, words):
    at = [dos.find(w) for w in words]
    if -1 in at or at != sorted(at):
        fail('%s: not in the order %s' % (name, words))


def from_expected(case):
    return expected.CASES[case]().encode('latin-1').decode('cp437').replace('\r\n', '\n')


DISK_LINE = expected.DISK_LINE


def host_arguments(args):
    """A DOS command line as the shell of the host would pass it: quotes taken off."""
    return [word.strip('"') for word in shlex.split(args, posix=False)]


def check_listings(drives, host_zavl, work):
    for name, _, args, compare in CASES:
        expect_code(drives, name, EXIT_CODES.get(name, 0))
        if compare == 'host':
            expect_same(name, dos_output(drives, name), host_output(host_zavl, drives, work, host_arguments(args)))
        elif compare:
            expect_same(name, dos_output(drives, name), from_expected(compare))

    expect_code(drives, 'FULLDISK', EXIT_CODES['FULLDISK'])

    # Long names as stored, directories first, then by name whatever the case; every
    # footer with the extended free space of 7303h.
    listing = dos_output(drives, 'LFNLIST1')
    for name, _ in LONG_FILES:
        expect_text('LFNLIST1', listing, name)
    expect_order('LFNLIST1', listing, ['[[Mixed Case Folder]]', '[Another Folder]', 'another long name',
                                       'archive.tar.gz', 'beta source.c', 'Gamma Ray.exe', 'Long File Name.txt',
                                       'SHORT.TXT', 'zeta backup.bak'])
    expect_text('LFNLIST1', listing, DISK_LINE)
    expect_text('LFNSUB', dos_output(drives, 'LFNSUB'), 'inner file.txt')

    # Long names off: the 8.3 aliases DOS keeps for them, in lower case.
    short = dos_output(drives, 'LFNSHORT')
    for alias in ('longfi~1', 'gammar~1', 'anothe~1'):
        expect_text('LFNSHORT', short, alias)
    if 'Long File Name' in short:
        fail('LFNSHORT: a long name with long names off')

    # The deep trees, every level drawn; the short-name tree of the same drive.
    tree = dos_output(drives, 'LFNTREE')
    for word in ('Long Dir One', 'Fifth level', 'Second Branch', 'H', 'SUB',
                 'Sub Folder With A Long Name That Passes The Name Column'):
        expect_text('LFNTREE', tree, word)
    expect_text('LFNTREE', tree, DISK_LINE)
    sfn = dos_output(drives, 'SFNTREE')
    for word in ('longdi~1', 'fifthl~1', 'longdir1'):
        expect_text('SFNTREE', sfn, word)

    # The short-name tree of the DOS 5 suite, with the disk line of 7303h.
    classic = 'Disk capacity = 8,192,000 bytes, Available disk space = 4,096,000 bytes'
    expect_same('TREEL', dos_output(drives, 'TREEL'), from_expected('tree').replace(classic, DISK_LINE))

    # 21/36 stops at 65,535 clusters (2 GB); the figures of 7303h go past it.
    big = dos_output(drives, 'BIGDISK')
    last = big.rstrip('\n').split('\n')[-1]
    if not last.startswith('Total disk space = '):
        fail('BIGDISK: no disk line: ' + last)
    elif int(last.split(' = ')[1].split(' ')[0].replace(',', '')) <= 65535 * 32768:
        fail('BIGDISK: the footer has the figures of 21/36: ' + last)


# Default colours: the settings and the extension colour table of zavl.ini.
EXTENSION_COLORS = {'.txt': 0x02, '.c': 0x03, '.exe': 0x0C}
COLORDEFALT, COLORDIR = 0x06, 0x09


def check_colour(drives):
    path = os.path.join(drives['c'], 'LFNCOLOR.DMP')
    if not os.path.exists(path):
        fail('LFNCOLOR: no screen dump')
        return
    d = Dump(path)
    for name, _ in LONG_FILES:
        base = name[:12]   # the four-column cells cut long names
        at = d.find(base)
        if at is None:
            fail('LFNCOLOR: %s not on the screen' % base)
            d.show()
            continue
        ext = os.path.splitext(name)[1].lower()
        want = EXTENSION_COLORS.get(ext, COLORDEFALT)
        if d.attr(*at) != want:
            fail('LFNCOLOR: %s in %02Xh, expected %02Xh' % (name, d.attr(*at), want))
    at = d.find('[Mixed Case')
    if at is None or d.attr(*at) != COLORDIR:
        fail('LFNCOLOR: the folder not in colordir')


# Memory beyond the data segment under DOSBox-X: flat real mode (the descriptor's limit
# read back), conventional and extended blocks that keep their bytes (PROBE.EXE), the
# 10,000 long names listed and the trees at the heap's edge drawn as the host build does.
def check_many(drives, host_zavl, work):
    probe = dos_output(drives, 'PROBE')
    for line in ('memory virtual_8086 = 0', 'memory flat = 1 FFFFFFFF', 'memory spans = 2',
                 'memory conventional block = 1', 'memory extended block = 1'):
        expect_text('PROBE', probe, line + '\n')
    expect_code(drives, 'MANY', 0)
    expect_same('MANY', dos_output(drives, 'MANY'), host_output(host_zavl, drives, work, ['-p1', 'M:\\*.*']))
    for letter, folders in EDGE_TREES.items():
        name = edge_case(folders)
        expect_code(drives, name, 0)
        expect_same(name, dos_output(drives, name), host_output(host_zavl, drives, work, ['-kpd', letter.upper() + ':\\']))


def main():
    exe, host_zavl, scrdump, probe_exe = sys.argv[1:5]
    if not shutil.which('node'):
        print('node is not installed (Debian packages nodejs and npm; then npm ci --prefix tests/dos)')
        return 1
    work = tempfile.mkdtemp()
    try:
        # A monochrome adapter for the redirected cases (colour output is off there, so
        # every screen goes through standard output), a VGA for the colour screen.
        plain, colour = make_drives(os.path.join(work, 'plain')), make_drives(os.path.join(work, 'colour'))
        put_file(os.path.join(plain['c'], 'FILL.BIN'), FULL_DISK_FILL)
        for drives in (plain, colour):
            shutil.copy(exe, os.path.join(drives['c'], 'ZAVL.EXE'))
            shutil.copy(scrdump, os.path.join(drives['c'], 'SCRDUMP.EXE'))
        many = make_many(os.path.join(work, 'many'))
        shutil.copy(exe, os.path.join(many['c'], 'ZAVL.EXE'))
        shutil.copy(probe_exe, os.path.join(many['c'], 'PROBE.EXE'))
        runs = [start_dosbox_x(many, 'hercules', many_batch(), 'cpu.cycles=max'),
                start_dosbox_x(plain, 'hercules', redirected_batch()),
                start_dosbox_x(colour, 'svga_s3', screen_batch())]
        for run in runs:
            finish_dosbox_x(run)
        check_listings(plain, os.path.abspath(host_zavl), work)
        check_colour(colour)
        check_many(many, os.path.abspath(host_zavl), work)
    finally:
        if not os.environ.get('KEEP_WORK'):
            shutil.rmtree(work, ignore_errors=True)
        else:
            print('work folder kept: ' + work)
    print('dosbox-x tests: %d cases, %d failures' % (len(CASES) + len(SCREEN_CASES), len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
