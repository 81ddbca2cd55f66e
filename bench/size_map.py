#!/usr/bin/env python3
"""The engine image's size by library, by object and by section, from the linker's map.

    bench/size_map.py build/win/bin/TessaronSetup.map [TOP]

The map is written beside the engine at every link. Sizes are the input sections the
linker kept (after --gc-sections), before the output sections are rounded to the file
alignment, so they add up to a little less than the file. With link-time optimisation our
objects are optimised as one, so the map no longer splits our code by source file.
"""
import collections
import re
import sys


def kept_sections(lines):
    """(output section, object, size) for every input section of the memory map."""
    start = next(i for i, line in enumerate(lines) if line.startswith("Linker script and memory map"))
    output = None
    for line in lines[start:]:
        top = re.match(r"^(\.[\w.$]+|/DISCARD/)\s", line)
        if top:
            output = top.group(1)
            continue
        # A long input-section name stands on a line of its own; its figures follow below.
        entry = re.match(r"^ (\S+)?\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$", line)
        if entry and output and not output.startswith(".debug") and output != "/DISCARD/":
            size = int(entry.group(2), 16)
            if size:
                yield output, entry.group(3).strip(), size


def main():
    lines = open(sys.argv[1], errors="replace").read().split("\n")
    top = int(sys.argv[2]) if len(sys.argv) > 2 else 25
    by_section, by_library, by_object = collections.Counter(), collections.Counter(), collections.Counter()
    for output, obj, size in kept_sections(lines):
        member = obj.split("/")[-1]
        # With link-time optimisation our code comes out of the link as one temporary object.
        if re.fullmatch(r"\w+\.ltrans\d+\.ltrans\.o", member):
            member = "our code, link-time optimised"
        by_section[output] += size
        by_library[re.sub(r"\(.*\)$", "", member)] += size
        by_object[(member, output)] += size
    print(f"total {sum(by_section.values())} bytes")
    print("by section:")
    for name, size in by_section.most_common():
        print(f"  {size:>9}  {name}")
    print("by library:")
    for name, size in by_library.most_common(15):
        print(f"  {size:>9}  {name}")
    print(f"by object and section (top {top}):")
    for (member, output), size in by_object.most_common(top):
        print(f"  {size:>9}  {output:<10} {member}")


if __name__ == "__main__":
    main()
