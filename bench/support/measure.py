"""Timing of one command for the side-by-side scripts of bench/."""

import re
import subprocess
import sys

def measure(command):
    """Runs command under /usr/bin/time -v; returns (wall s, cpu s, peak KB, exit code)."""
    result = subprocess.run(["/usr/bin/time", "-v"] + command, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True)
    report = result.stderr

    def field(name):
        match = re.search(r"^\s*" + re.escape(name) + r": (.*)$", report, re.M)
        if not match:
            sys.exit("no '%s' in the output of /usr/bin/time:\n%s" % (name, report))
        return match.group(1).strip()

    wall = 0.0
    for part in field("Elapsed (wall clock) time (h:mm:ss or m:ss)").split(":"):
        wall = wall * 60 + float(part)
    cpu = float(field("User time (seconds)")) + float(field("System time (seconds)"))
    return wall, cpu, int(field("Maximum resident set size (kbytes)")), result.returncode
