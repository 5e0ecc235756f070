#!/usr/bin/env python3
"""tools/dos-stack-depth on call graphs written here: the deepest chain with the stack of
each function, the assembly routines and the room for interrupts added, and a recursion
refused."""
import os
import subprocess
import sys
import tempfile

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'dos-stack-depth')
failures = []


def graph(path, nodes, edges):
    with open(path, 'w') as f:
        f.write('graph: { title: "%s"\n' % path)
        for title, size in nodes:
            f.write('node: { title: "%s" label: "f\\nx.cpp:1:1\\n%d bytes (dynamic,bounded)\\n0 dynamic objects" }\n'
                    % (title, size))
        for source, target in edges:
            f.write('edge: { sourcename: "%s" targetname: "%s" label: "x.cpp:2:3" }\n' % (source, target))
        f.write('}\n')


def run(nodes, edges):
    with tempfile.TemporaryDirectory() as work:
        graph(os.path.join(work, 'a.ci'), nodes, edges)
        out = os.path.join(work, 'stack.ld')
        result = subprocess.run([sys.executable, TOOL, work, out], capture_output=True, text=True)
        text = open(out).read() if os.path.exists(out) else ''
        return result.returncode, result.stderr, text


def expect(condition, message):
    if not condition:
        failures.append(message)
        print('FAIL: ' + message)


# main 48 -> one 32 -> two 16 (96 bytes) and main 48 -> three 8 -> int_call 38 -> the
# critical-error handler 60 (154 bytes, the deepest); 512 for interrupts and 4 at the top
# make 670.
code, _, text = run([('zavl_dos_main', 48), ('one', 32), ('two', 16), ('three', 8)],
                    [('zavl_dos_main', 'one'), ('one', 'two'), ('zavl_dos_main', 'three'),
                     ('three', 'int_call')])
expect(code == 0, 'a graph without recursion is measured')
expect('STACK_BYTES = 670;' in text, 'the deepest chain and the reserve: ' + text)

code, _, text = run([('zavl_dos_main', 48), ('deep', 400)],
                    [('zavl_dos_main', 'int_call'), ('deep', 'deep2')])
expect('STACK_BYTES = %d;' % (4 + 48 + 38 + 60 + 512) in text, 'a call into DOS counts the interrupt caller: ' + text)

# DOS calls the program's critical-error handler on the program's stack, below the call
# into DOS: what the handler calls on Abort counts as well.
code, _, text = run([('zavl_dos_main', 48), ('zavl_critical_abort', 100)],
                    [('zavl_dos_main', 'int_call')])
expect('STACK_BYTES = %d;' % (4 + 48 + 38 + 60 + 100 + 512) in text,
       'the critical-error handler counts what it calls: ' + text)

code, message, text = run([('zavl_dos_main', 48), ('walk', 32), ('step', 16)],
                          [('zavl_dos_main', 'walk'), ('walk', 'step'), ('step', 'walk')])
expect(code != 0 and 'recursion' in message and 'walk -> step -> walk' in message,
       'a recursion is refused: ' + message)
expect(text == '', 'no reserve is written for a graph without a bound')

print('dos-stack-depth tests: %d failures' % len(failures))
sys.exit(1 if failures else 0)
