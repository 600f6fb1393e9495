#!/usr/bin/env python3
"""Turns the recorded function offsets (order/record.cpp) into the linker's ordering list:
the functions' names in the order they first ran, each once."""
import subprocess
import sys

program, recorded, out = sys.argv[1:4]
names = {}
for line in subprocess.run(["nm", "--defined-only", program], capture_output=True, text=True,
                           check=True).stdout.splitlines():
    parts = line.split()
    if len(parts) == 3 and parts[1] in "tTwW":
        names.setdefault(int(parts[0], 16), parts[2])
order, seen = [], set()
for line in open(recorded):
    name = names.get(int(line, 16))
    if name and name not in seen and not name.startswith("__cyg_profile"):
        seen.add(name)
        order.append(name)
with open(out, "w") as f:
    f.write("".join(n + "\n" for n in order))
print(f"{len(order)} functions", file=sys.stderr)
