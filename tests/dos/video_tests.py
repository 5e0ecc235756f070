#!/usr/bin/env python3
"""The DOS console on DOSBox's emulated adapters, read back from video memory.

For each machine type one headless DOSBox run executes ZAVL.EXE in colour on a small
fixture, each run followed by SCRDUMP.EXE (tests/dos/scrdump_dos.cpp), which copies the
visible page of text video memory with the mode, the geometry and the hardware cursor
into a file. The dumps are then checked cell by cell against what the program draws.

VIDPROBE.EXE (tests/dos/vidprobe_dos.cpp) reports, before ZAVL runs, what the start-up
capture and the first initialisation decided on the machine: adapter, display, retrace
mode and output method.

KEYS.EXE (tests/dos/keys_dos.cpp) types keys ahead into the BIOS keyboard buffer for
the cases that stop at a full screen.

Usage: video_tests.py ZAVL.EXE SCRDUMP.EXE VIDPROBE.EXE KEYS.EXE
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

# Attributes the program uses by default (its settings and the extension colour table).
COLORLOGO = 0x13      # cyan on blue
COLORFRAME = 0x01     # blue
COLORDIR = 0x09       # light blue
EXTENSION_COLORS = {'.exe': 0x0C, '.txt': 0x02, '.c': 0x03}
COLORDEFALT = 0x06    # brown: names whose extension has no colour of its own
FRAME_LINE = 0xCD     # the frame's double horizontal line
SEPARATOR = 0xB3      # the column separator

failures = []


def fail(message):
    failures.append(message)
    print('FAIL: ' + message)


class Dump:
    """A screen dump: header fields, then rows x columns cells."""

    def __init__(self, path):
        data = open(path, 'rb').read()
        if data[:4] != b'ZVD1':
            raise ValueError(path + ': not a screen dump')
        (self.mode, self.cols, self.rows, self.page, self.cursor_col, self.cursor_row,
         self.shape_start, self.shape_end, self.height, self.video_control) = data[4:14]
        self.segment, self.start = struct.unpack('<HH', data[14:18])
        self.cells = data[18:]

    def char(self, col, row):
        return self.cells[(row * self.cols + col) * 2]

    def attr(self, col, row):
        return self.cells[(row * self.cols + col) * 2 + 1]

    def text(self, row):
        return ''.join(chr(self.char(c, row)) if 32 <= self.char(c, row) < 127 else '~'
                       for c in range(self.cols))

    def find(self, word):
        """(col, row) of the first cell where word starts, or None."""
        for row in range(self.rows):
            at = self.text(row).find(word)
            if at >= 0:
                return at, row
        return None

    def show(self):
        for row in range(self.rows):
            line = self.text(row)
            if line.strip():
                print('%2d %s' % (row, line))
                print('   ' + ''.join('%x' % (self.attr(c, row) & 15) for c in range(self.cols)))


def put_file(path, size):
    with open(path, 'wb') as f:
        f.write(b'x' * size)
    os.utime(path, (1262347200, 1262347200))


def make_drives(work):
    prog, fix, big, tree = (os.path.join(work, d) for d in ('prog', 'fix', 'big', 'tree'))
    for d in (prog, fix, big, tree):
        os.makedirs(d)
    os.makedirs(os.path.join(tree, 'ONE', 'TWO'))
    os.makedirs(os.path.join(tree, 'THREE'))
    put_file(os.path.join(tree, 'ONE', 'A.TXT'), 2000)
    put_file(os.path.join(tree, 'THREE', 'C.TXT'), 40000)
    for name, size in (('ALPHA.TXT', 1234), ('BETA.C', 5), ('GAMMA.EXE', 98765),
                       ('DELTA.BAK', 10), ('README', 0)):
        put_file(os.path.join(fix, name), size)
    os.makedirs(os.path.join(fix, 'SUBDIR'))
    for i in range(1, 121):
        put_file(os.path.join(big, 'F%03d.TXT' % i), i)
    return prog, fix, big, tree


# Each case: dump name, ZAVL arguments. -p turns the pause at a full screen off; -5 asks
# for 43 (EGA) or 50 (VGA) rows and so comes last.
CASES = [
    ('LIST', r'D:\*.* -p'),
    ('PLAIN', r'D:\*.* -p -k'),
    ('SCROLL', r'F:\*.* -p -1'),
    ('PAUSEESC', r'F:\*.* -1', '011B'),          # Escape at the first full screen
    ('PAUSEKEY', r'F:\*.* -1', ' '.join(['1C0D'] * 12)),   # Enter at every full screen
    ('TREE', r'E:\ -p -d'),
    ('DRIVES', r'-p -i'),
    ('ROWS', r'D:\*.* -p -5'),
]


# What VIDPROBE.EXE reports on each machine (DOSBox's adapters as shared/dos-build.md
# lists them): adapter class, display type, retrace mode (1 = the retrace writer),
# output method (1 = direct video memory), CRT controller port, cell height.
PROBES = {
    'vgaonly': dict(adapter=4, display=4, retrace_mode=0, output_method=1, crtc_port=0x3D4, char_height=16),
    'svga_s3': dict(adapter=4, display=4, retrace_mode=0, output_method=1, crtc_port=0x3D4, char_height=16),
    'ega': dict(adapter=2, display=3, retrace_mode=0, output_method=1, crtc_port=0x3D4, char_height=14),
    'cga': dict(adapter=1, display=1, retrace_mode=1, output_method=1, crtc_port=0x3D4, char_height=8),
    'tandy': dict(adapter=1, display=1, retrace_mode=1, output_method=1, crtc_port=0x3D4, char_height=8),
    'hercules': dict(adapter=0, display=0, retrace_mode=0xFF, output_method=1, crtc_port=0x3B4, char_height=14),
}


def run_machine(machine, exe, dump_exe, probe_exe, keys_exe, work):
    prog, fix, big, tree = make_drives(os.path.join(work, machine))
    shutil.copy(exe, os.path.join(prog, 'ZAVL.EXE'))
    shutil.copy(dump_exe, os.path.join(prog, 'SCRDUMP.EXE'))
    shutil.copy(probe_exe, os.path.join(prog, 'VIDPROBE.EXE'))
    shutil.copy(keys_exe, os.path.join(prog, 'KEYS.EXE'))
    lines = ['@echo off', r'C:\VIDPROBE.EXE > C:\PROBE.TXT',
             'cls', r'C:\VIDPROBE.EXE draw', r'C:\SCRDUMP.EXE C:\DRAW.DMP']
    for name, args, *keys in CASES:
        lines += ['cls'] + [r'C:\KEYS.EXE ' + k for k in keys]
        lines += [r'C:\ZAVL.EXE ' + args, r'C:\SCRDUMP.EXE C:\%s.DMP' % name]
    with open(os.path.join(prog, 'RUN.BAT'), 'w', newline='\r\n') as f:
        f.write('\n'.join(lines) + '\n')
    conf = os.path.join(work, machine + '.conf')
    with open(conf, 'w') as f:
        f.write(f"""[sdl]
output=surface
[dosbox]
machine={machine}
memsize=16
[cpu]
core=normal
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
[autoexec]
@echo off
mount c "{prog}" -label ZAVLPROG
mount d "{fix}" -label FIXTURE
mount e "{tree}" -label TREES
mount f "{big}" -label BIGDIR
c:
call C:\\RUN.BAT
exit
""")
    env = dict(os.environ, SDL_VIDEODRIVER='dummy', SDL_AUDIODRIVER='dummy', TZ='UTC',
               HOME=os.path.join(work, 'home'))
    os.makedirs(env['HOME'], exist_ok=True)
    try:
        subprocess.run(['dosbox', '-conf', conf], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60, check=False)
    except subprocess.TimeoutExpired:
        fail(machine + ': dosbox did not finish')
    dumps = {}
    probe = os.path.join(prog, 'PROBE.TXT')
    if os.path.exists(probe):
        dumps['PROBE'] = dict(line.split() for line in open(probe).read().splitlines() if line.strip())
    else:
        fail(machine + ': no PROBE.TXT')
    for name in ['DRAW'] + [case[0] for case in CASES]:
        path = os.path.join(prog, name + '.DMP')
        if os.path.exists(path):
            dumps[name] = Dump(path)
        else:
            fail('%s: no dump %s' % (machine, name))
    return dumps


def expect(condition, message, dump=None):
    if not condition:
        fail(message)
        if dump:
            dump.show()
    return condition


def check_colour_listing(machine, d):
    where = machine + ' LIST'
    expect(d.text(0)[28:].startswith(' ZAVL.EXE - Version '), where + ': title at column 28', d)
    expect(all(d.attr(c, 0) == COLORLOGO for c in range(28, 28 + 20)), where + ': title in colorlogo', d)
    stars = [c for c in range(d.cols) if d.char(c, 1) == ord('*')]
    expect(len(stars) >= 70 and all(d.attr(c, 1) == COLORFRAME for c in stars),
           where + ': line of stars below the title in colorframe', d)
    frame_rows = [r for r in range(d.rows) if sum(d.char(c, r) == FRAME_LINE for c in range(d.cols)) >= 70]
    expect(len(frame_rows) == 2, where + ': frame lines above and below the names', d)
    for r in frame_rows:
        expect(all(d.attr(c, r) == COLORFRAME for c in range(d.cols) if d.char(c, r) == FRAME_LINE),
               '%s: frame row %d in colorframe' % (where, r), d)
    bars = [(c, r) for r in range(d.rows) for c in range(d.cols) if d.char(c, r) == SEPARATOR]
    expect(bars and all(d.attr(c, r) == COLORFRAME for c, r in bars), where + ': separators in colorframe', d)
    for name, ext, attr in (('alpha', '.txt', EXTENSION_COLORS['.txt']), ('beta', '.c', EXTENSION_COLORS['.c']),
                            ('gamma', '.exe', EXTENSION_COLORS['.exe']), ('delta', '.bak', COLORDEFALT)):
        at = d.find(name)
        if expect(at is not None, '%s: %s listed' % (where, name), d):
            col, row = at
            expect(d.attr(col, row) == attr, '%s: %s in %02Xh, found %02Xh' % (where, name, attr, d.attr(col, row)))
            ext_at = d.text(row).find(ext, col)
            expect(ext_at > col and d.attr(ext_at, row) == attr, '%s: %s%s in one colour' % (where, name, ext))
    at = d.find('subdir')
    if expect(at is not None, where + ': subdir listed', d):
        expect(d.attr(at[0], at[1]) == COLORDIR, where + ': directory in colordir')
    expect(d.find('Volume label is FIXTURE') is not None, where + ': header', d)
    # the console cursor ends below the listing, on column 0, and the hardware cursor with it
    last = max(r for r in range(d.rows) if d.text(r).strip())
    expect(d.cursor_col == 0 and d.cursor_row == last + 1, where + ': cursor after the last line', d)


def check_plain(machine, d):
    where = machine + ' PLAIN'
    at = d.find('gamma')
    if expect(at is not None, where + ': listed through standard output', d):
        expect(d.attr(at[0], at[1]) == 0x07, where + ': plain text, no colour', d)
    expect(all(d.attr(c, r) == 0x07 for r in range(d.rows) for c in range(d.cols)),
           where + ': every cell in the default attribute', d)


def check_scroll(machine, d):
    where = machine + ' SCROLL'
    bottom = d.find('files totalling')
    if expect(bottom is not None, where + ': footer on the last screen', d):
        expect(bottom[1] >= d.rows - 4, where + ': the listing scrolled the footer to the bottom', d)
    expect(d.find('F120') is not None or d.find('f120') is not None, where + ': last file shown', d)
    blanks = [d.attr(c, r) for r in range(d.rows) for c in range(d.cols) if d.char(c, r) == 32]
    expect(all(a & 0xF0 == 0 for a in blanks), where + ': blanks of scrolling on a black background', d)
    # no wrap at the right edge: every row's text ends by its own line, none spills over
    for r in range(d.rows - 1):
        if d.char(d.cols - 1, r) != 32 and d.char(0, r + 1) != 32 and d.attr(0, r + 1) == d.attr(d.cols - 1, r):
            fail('%s: row %d seems to continue on the next row' % (where, r))


def check_framed(machine, name, d):
    """The tree and the drive summary: the title, then lines of the frame in colorframe."""
    where = machine + ' ' + name
    expect(d.text(0)[28:].startswith(' ZAVL.EXE - Version '), where + ': title at column 28', d)
    rules = (FRAME_LINE, ord('*'), ord('='))
    rows = [r for r in range(d.rows) if sum(d.char(c, r) in rules for c in range(d.cols)) >= 70]
    expect(len(rows) >= 3, where + ': frame lines', d)
    for r in rows:
        expect(all(d.attr(c, r) == COLORFRAME for c in range(d.cols) if d.char(c, r) in rules),
               '%s: frame row %d in colorframe' % (where, r), d)


def check_draw(machine, d):
    """VIDPROBE.EXE draw: texts past the right edge, the chosen writer and the BIOS."""
    where = machine + ' DRAW'
    expect(d.text(5)[75:] == 'ABCDE', where + ': the chosen writer shows the text up to the edge', d)
    expect(all(d.attr(c, 5) == 0x1E for c in range(75, 80)), where + ': in the write attribute', d)
    expect(d.char(79, 6) == ord('X'), where + ': one character in the last column', d)
    expect(d.text(6)[:79].strip() == '' and d.text(7).strip() == '', where + ': no wrap to the next row', d)
    expect(d.text(8)[75:] == 'abcde' and d.attr(75, 8) == 0x2F, where + ': the BIOS writer up to the edge', d)
    expect(d.text(9).strip() == '', where + ': no wrap through the BIOS either', d)
    expect((d.cursor_col, d.cursor_row) == (0, 10), where + ': the hardware cursor on the console cursor', d)


PAUSE_PROMPT = 'Press any key to continue (or ESC to exit)'
COLORNHEAD = 0x02     # green: the prompt's colour


def check_pause_escape(machine, d):
    where = machine + ' PAUSEESC'
    at = d.find(PAUSE_PROMPT)
    if expect(at is not None, where + ': the prompt at a full screen', d):
        col, row = at
        expect(col == 0 and row == d.rows - 1, where + ': the prompt on the last row', d)
        expect(d.attr(0, row) == COLORNHEAD, where + ': the prompt in colornhead', d)
        expect((d.cursor_col, d.cursor_row) == (len(PAUSE_PROMPT), row), where + ': cursor after the prompt', d)
    expect(d.text(0)[28:].startswith(' ZAVL.EXE - Version '), where + ': the first screen still shows the title', d)
    expect(d.find('f120') is None, where + ': the run ended at the first full screen', d)


def check_pause_key(machine, d):
    where = machine + ' PAUSEKEY'
    expect(d.find(PAUSE_PROMPT) is None, where + ': every prompt erased after its key', d)
    expect(d.find('f120') is not None, where + ': the listing went on to its end', d)
    expect(d.find('files totalling') is not None, where + ': the footer', d)


def check_rows(machine, d, rows):
    where = machine + ' ROWS'
    expect(d.rows == rows, '%s: %d rows, found %d' % (where, rows, d.rows), d)
    expect(d.text(0)[28:].startswith(' ZAVL.EXE - Version '), where + ': title after the switch', d)
    if machine == 'ega':
        expect(d.video_control & 1 == 1, where + ': cursor emulation off at 43 rows')
        expect((d.shape_start, d.shape_end) == (6, 7), where + ': underline on lines 6 and 7')


def main():
    exe, dump_exe, probe_exe, keys_exe = sys.argv[1:5]
    if not shutil.which('dosbox'):
        print('dosbox is not installed (Debian package dosbox)')
        return 1
    work = tempfile.mkdtemp()
    try:
        for machine, rows in (('vgaonly', 50), ('svga_s3', 50), ('ega', 43), ('cga', 25), ('tandy', 25),
                              ('hercules', 25)):
            dumps = run_machine(machine, exe, dump_exe, probe_exe, keys_exe, work)
            if 'PROBE' in dumps:
                for key, want in PROBES[machine].items():
                    got = dumps['PROBE'].get(key)
                    expect(got == str(want), '%s: %s %s, expected %s' % (machine, key, got, want))
            if 'DRAW' in dumps:
                check_draw(machine, dumps['DRAW'])
            if machine == 'hercules':
                # a monochrome adapter: colour off, every screen through standard output
                for name in ('LIST', 'ROWS'):
                    if name in dumps:
                        check_plain(machine, dumps[name])
                        expect(dumps[name].rows == 25, machine + ': 25 rows')
                continue
            if 'LIST' in dumps:
                check_colour_listing(machine, dumps['LIST'])
            if 'PLAIN' in dumps:
                check_plain(machine, dumps['PLAIN'])
            if 'SCROLL' in dumps:
                check_scroll(machine, dumps['SCROLL'])
            if 'PAUSEESC' in dumps:
                check_pause_escape(machine, dumps['PAUSEESC'])
            if 'PAUSEKEY' in dumps:
                check_pause_key(machine, dumps['PAUSEKEY'])
            if 'TREE' in dumps:
                check_framed(machine, 'TREE', dumps['TREE'])
                expect(dumps['TREE'].find('THREE') is not None or dumps['TREE'].find('three') is not None,
                       machine + ' TREE: the subdirectories listed', dumps['TREE'])
            if 'DRIVES' in dumps:
                check_framed(machine, 'DRIVES', dumps['DRIVES'])
            if 'ROWS' in dumps:
                check_rows(machine, dumps['ROWS'], rows)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print('dosbox video tests: %d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
