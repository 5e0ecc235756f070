#!/usr/bin/env python3
"""Expected outputs of the DOSBox cases, written from the program's line formats.

Usage: expected.py CASE > FILE. Prints the bytes that ZAVL.EXE must write to standard
output for that case of run-dosbox-tests, with DOS line ends (LF written as CR LF) and
the code page 437 frame characters as single bytes.
"""
import sys

TITLE = " ZAVL.EXE - Version 1.93"
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]

# Frame and branch characters (code page 437).
H, DOWN, UP, VERT, CROSS = "\xcd", "\xd1", "\xcf", "\xb3", "\xd8"
BR_MID, BR_LAST, BR_DOWN, SEP_H, SEP_T, SEP_X = "\xc3", "\xc0", "\xb3", "\xc4", "\xc2", "\xc5"

# The listing fixture of drive D: (label FIXTURE, 4,096-byte clusters, 2,000 clusters
# of which 1,000 free): name, size, (year, month, day, hour, minute, second), directory.
FIXTURE = [
    ("ALPHA.TXT", 1234, (2001, 4, 5, 10, 6, 0), False),
    ("BETA.C", 5, (1999, 12, 31, 23, 59, 58), False),
    ("GAMMA.EXE", 98765, (2020, 3, 15, 8, 0, 0), False),
    ("DELTA.BAK", 10, (2011, 6, 30, 0, 0, 0), False),
    ("README", 0, (1985, 1, 2, 3, 4, 0), False),
    ("SUBDIR", 0, (2010, 1, 1, 12, 0, 0), True),
]
CLUSTER = 4096
DISK_LINE = "Total disk space = 8,192,000 bytes; Free disk space = 4,096,000 bytes"


def grouped(n):
    return f"{n:,}"


def dos_text(lines):
    """Lines as standard output receives them in text mode."""
    return "".join(line + "\r\n" for line in lines)


def split_name(name):
    base, dot, ext = name.lower().rpartition(".")
    return (base, "." + ext) if dot else (name.lower(), "")


def listed(exclude=(), only=None):
    """Directories first, then by name; excluded extensions dropped; with only, just
    the files of that extension."""
    kept = [e for e in FIXTURE if e[3] or split_name(e[0])[1] not in exclude]
    if only is not None:
        kept = [e for e in kept if not e[3] and split_name(e[0])[1] == only]
    return sorted(kept, key=lambda e: (not e[3], e[0].lower()))


def one_column_cell(entry):
    name, size, (y, mo, d, h, mi, s), is_dir = entry
    base, ext = split_name(name)
    size_text = "%14s " % ("" if is_dir else grouped(size))
    attrs = "%5s " % ("_d___" if is_dir else "a____")
    date = "%3s %02d, %04d " % (MONTHS[mo - 1], d, y)
    time = "%02d:%02d:%02d " % (h, mi, s)
    shown = ("[%-8s%-4s]" if is_dir else "%-8s%-4s ") % (base, ext)
    return size_text + attrs + date + time + shown


def four_column_cell(entry):
    name, size, _, is_dir = entry
    base, ext = split_name(name)
    if is_dir:
        return "%-8s%-4s  <DIR>" % (base, ext)
    return "%-8s%-4s " % (base, ext) + "%6d" % size


def junction_line(tee, cells, width):
    line = [H] * 79
    if cells > 1:
        for j in range(1, cells):
            line[j * (width + 1) - 1] = tee
    return "".join(line)


def footer(entries):
    total = sum(e[1] for e in entries)
    occupied = sum(-(-e[1] // CLUSTER) * CLUSTER for e in entries)
    return [
        "%d files totalling %s bytes, occupying %s bytes of disk space."
        % (len(entries), grouped(total), grouped(occupied)),
        DISK_LINE,
    ]


def header(directory, label):
    return [TITLE, "*" * 79, "Directory of %-38s " % directory + "Volume label is " + label]


def one_column(exclude=(), only=None):
    entries = listed(exclude, only)
    lines = header("D:\\", "FIXTURE") + [junction_line(DOWN, 1, 0)]
    lines += [one_column_cell(e) for e in entries]
    lines += [junction_line(UP, 1, 0)] + footer(entries)
    return dos_text(lines)


def four_columns(exclude=()):
    entries = listed(exclude)
    cells, width = 4, 19
    n = len(entries)
    rows, rem = divmod(n, cells)
    heights = [rows + 1 if k < rem else rows for k in range(cells)]
    rows += 1 if rem else 0
    starts = [sum(heights[:k]) for k in range(cells)]
    lines = header("D:\\", "FIXTURE") + [junction_line(DOWN, cells, width)]
    for r in range(rows):
        row = []
        for k in range(cells):
            row.append(four_column_cell(entries[starts[k] + r]) if r < heights[k] else " " * width)
        lines.append(VERT.join(row))
    lines += [junction_line(UP, cells, width)] + footer(entries)
    return dos_text(lines)


def missing():
    return dos_text(["path D:\\NONE.TXT: Invalid drive or path specified"])


# The tree fixture of drive E: (label TREES, 4,096-byte clusters): every directory
# counts one cluster of its own plus its files rounded up to clusters.
def tree():
    def frame(tees):
        line = [H] * 79
        for col, ch in tees:
            line[col] = ch
        return "".join(line)

    def totals_only(text, tb, td):
        return "%-37s" % text + VERT + "            %14s" % grouped(tb) + VERT + "%14s" % grouped(td)

    def all_four(text, b, d, tb, td):
        return ("%-26s" % text + "%11s" % grouped(b) + VERT + "%11s %14s" % (grouped(d), grouped(tb))
                + VERT + "%14s" % grouped(td))

    one = (2000, 2 * CLUSTER)           # A.TXT
    two = (3000, 2 * CLUSTER)           # B.TXT
    three = (40000, CLUSTER + 10 * CLUSTER)
    root = (100, 2 * CLUSTER)           # TOP.TXT
    one_total = (one[0] + two[0], one[1] + two[1])
    root_total = (root[0] + one_total[0] + three[0], root[1] + one_total[1] + three[1])
    lines = [
        TITLE,
        "Directory of " + "%-38s" % "E:\\" + " Volume label is " + "TREES",
        frame([(25, DOWN), (49, DOWN)]),
        " " * 25 + VERT + "   size of requested   " + VERT + "    total size,  including",
        "Subdirectory names       " + VERT + "       directory       " + VERT + "     lower subdirectories",
        " " * 25 + BR_MID + SEP_H * 11 + SEP_T + SEP_H * 11 + SEP_X + SEP_H * 14 + SEP_T + SEP_H * 14,
        " " * 25 + VERT + "  in bytes " + VERT + " disk space" + VERT + "   in bytes   " + VERT + "  disk space",
        frame([(25, UP), (49, UP), (37, CROSS), (64, CROSS)]),
        all_four("<root>", root[0], root[1], root_total[0], root_total[1]),
        all_four(BR_MID + "one", one[0], one[1], one_total[0], one_total[1]),
        totals_only(BR_DOWN + BR_LAST + "two", two[0], two[1]),
        totals_only(BR_LAST + "three", three[0], three[1]),
        frame([(37, UP), (64, UP)]),
        "Disk capacity = 8,192,000 bytes, Available disk space = 4,096,000 bytes",
    ]
    return dos_text(lines)


def drive_summary_text():
    # Under DOSBox the drive table holds no entry for C:, so only the headings and the
    # totals line are written.
    return dos_text([
        TITLE,
        "*" * 79,
        "                               Disk Drive Summary                              ",
        "=" * 79,
        "Disk                       cluster  attribute   total size of  free space on      ",
        "Drive   Device Type         size    hex value     partition      partition        ",
        "----- -------------------  -------  ---------   -------------  -------------      ",
        "*" * 79,
        " Total Physical Disk Space Stats           " + "    %14s %14s" % ("0", "0"),
    ])


CASES = {
    "one_column": one_column,
    "four_columns": four_columns,
    "missing": missing,
    "exclude_bak": lambda: one_column(exclude=(".bak",)),
    "only_c": lambda: one_column(only=".c"),
    "batch_no_bak": lambda: dos_text([e[0].lower() for e in listed(exclude=(".bak",))]),
    "tree": tree,
    "drive_summary": drive_summary_text,
}

if __name__ == "__main__":
    sys.stdout.buffer.write(CASES[sys.argv[1]]().encode("latin-1"))
