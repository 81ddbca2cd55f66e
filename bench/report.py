#!/usr/bin/env python3
"""Prints the benchmark's table from the results bench/run.sh recorded.

    report.py WORK_DIR      (reads WORK_DIR/results.tsv and WORK_DIR/setup.tsv)

Each cell is the median of the counted runs with [min-max]; the ratios divide our default
installer's median by NSIS's and by the MSI's. The limits (decoding alone, decompress-plus-
write, plain copy) were measured natively in the same interleaved rounds. A cell reads "none"
when the runs ended without showing a page (Wine's msiexec shows none for an MSI without
dialogs). The 1 GiB rows are our installer's alone, in the "ours" column.
"""
import os
import platform
import statistics
import sys
import time

OURS, BEST, NSIS, MSI, GIANT = "ours-default", "ours-best", "nsis", "msi", "giant"
COLUMNS = (OURS, BEST, NSIS, MSI)
# What run.sh records for a measurement that ended without the event it waits for.
NOT_MEASURED = "none"
# Targets: install within 1.25x decompress-plus-write, uninstall within NSIS's time, build
# within 0.5x makensis at a size within 1.01x NSIS solid.
INSTALL_LIMIT_FACTOR = 1.25
BUILD_FACTOR = 0.5
SIZE_FACTOR = 1.01


def load(path):
    values = {}
    if not os.path.exists(path):
        return values
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 4 or parts[3] in ("", "-1.0", "-1"):
                continue
            variant, metric, _, value = parts
            if value == NOT_MEASURED:
                values.setdefault((variant, NOT_MEASURED + ":" + metric), []).append(0.0)
                continue
            values.setdefault((variant, metric), []).append(float(value))
    return values


def setup(path):
    found = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                key, _, value = line.rstrip("\n").partition("\t")
                found[key] = value
    return found


def median(values, variant, metric):
    series = values.get((variant, metric))
    return statistics.median(series) if series else None


def cell(values, variant, metric, unit):
    if variant is None:
        return "-"
    series = values.get((variant, metric))
    if not series:
        return NOT_MEASURED if (variant, NOT_MEASURED + ":" + metric) in values else "-"
    scale, fmt = unit
    m, lo, hi = statistics.median(series) / scale, min(series) / scale, max(series) / scale
    if len(series) == 1:
        return fmt.format(m)
    return (fmt + " [" + fmt + "-" + fmt + "]").format(m, lo, hi)


def ratio(a, b):
    if a is None or b is None or b == 0:
        return "-"
    return "%.2fx" % (a / b)


def cpu_model():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown CPU"


def main():
    work = sys.argv[1]
    values = load(os.path.join(work, "results.tsv"))
    info = setup(os.path.join(work, "setup.tsv"))
    quick = load(os.path.join(work, "..", "quick", "results.tsv")) if info.get("mode") == "full" else {}

    counted = max((len(v) for (variant, m), v in values.items() if m == "install_ms" and variant in COLUMNS),
                  default=0)
    print("Installer benchmark, %s product: %s MB in %s files, %d of %s counted runs after a warm-up"
          % (info.get("mode", "?"), info.get("size_mb", "?"), info.get("files", "?"), counted,
             info.get("runs", "?")))
    print("%s UTC; %s, %d cores; %s" % (time.strftime("%Y-%m-%d %H:%M", time.gmtime()), cpu_model(),
                                        os.cpu_count() or 0, info.get("uptime", "").strip()))
    print("cells: median [min-max]; ratios: ours (default settings) / the other's median")
    print()

    seconds = (1000.0, "{:.2f}")
    ms = (1.0, "{:.0f}")
    megabytes = (1024.0, "{:.1f}")
    rows = [
        ("build wall time (s)", values, "build_ms", seconds),
        ("installer size (MB)", values, "size_bytes", (1e6, "{:.2f}")),
        ("install wall time (s)", values, "install_ms", seconds),
        ("uninstall wall time (s)", values, "uninstall_ms", seconds),
        ("start-up to first file, silent (ms)", values, "startup_ms", ms),
    ]
    if quick:
        rows.append(("  same, 20 MB product (ms)", quick, "startup_ms", ms))
    rows.append(("start-up to first page (ms)", values, "first_page_ms", ms))
    if quick:
        rows.append(("  same, 20 MB product (ms)", quick, "first_page_ms", ms))
    rows += [
        ("install peak memory (MB)", values, "install_peak_kb", megabytes),
        ("uninstall peak memory (MB)", values, "uninstall_peak_kb", megabytes),
    ]
    if quick:
        rows.append(("install peak memory, 20 MB (MB)", quick, "install_peak_kb", megabytes))
    rows.append(("peak memory to first page (MB)", values, "first_page_peak_kb", megabytes))
    # The 1 GiB product: our installer only, shown in the "ours" column.
    giant = (GIANT, None, None, None)
    if (GIANT, "install_ms") in values:
        rows += [
            ("1 GiB: start-up to first file (ms)", values, "startup_ms", ms, giant),
            ("1 GiB: start-up to first page (ms)", values, "first_page_ms", ms, giant),
            ("1 GiB: install peak memory (MB)", values, "install_peak_kb", megabytes, giant),
            ("1 GiB: install wall time (s)", values, "install_ms", seconds, giant),
        ]

    header = ["", "ours", "ours best-size", "NSIS solid", "MSI", "ours/NSIS", "ours/MSI"]
    table = [header]
    for label, source, metric, unit, *columns in rows:
        variants = columns[0] if columns else COLUMNS
        line = [label] + [cell(source, v, metric, unit) for v in variants]
        if columns:
            line += ["-", "-"]
        else:
            ours = median(source, OURS, metric)
            line += [ratio(ours, median(source, NSIS, metric)), ratio(ours, median(source, MSI, metric))]
        table.append(line)
    widths = [max(len(r[i]) for r in table) for i in range(len(header))]
    for r in table:
        print("  ".join(c.ljust(widths[i]) for i, c in enumerate(r)).rstrip())
    pages = [(v, info["first_page_" + v]) for v in COLUMNS + (GIANT,) if info.get("first_page_" + v)]
    if pages:
        print("first page seen: " + "; ".join('%s "%s"' % page for page in pages))
    if (GIANT, "install_ms") in values:
        preset = info.get("giant_preset", "")
        settings = "our default settings" + (" but xz preset " + preset if preset else "")
        print("1 GiB product: %s MB in %s files, %s; %d of %s"
              " counted runs after a warm-up; build %s s, installer %s MB"
              % (info.get("giant_mb", "?"), info.get("giant_files", "?"), settings,
                 len(values[(GIANT, "install_ms")]), info.get("giant_runs", "?"),
                 cell(values, GIANT, "build_ms", seconds), cell(values, GIANT, "size_bytes", (1e6, "{:.2f}"))))

    print()
    print("physical limits on the same tree (native, same rounds):")
    for variant, label in (("xz-decode", "xz -d of one stream, decoding alone"),
                           ("xz-tar", "xz -d | tar -x (decompress-plus-write)"),
                           ("copy", "cp -r of the tree (plain copy)")):
        print("  %-40s %s s" % (label, cell(values, variant, "install_ms", seconds)))
    print("  %-40s %s MB" % ("xz -6 stream of the tree", cell(values, "xz-stream", "size_bytes", (1e6, "{:.2f}"))))

    print()
    print("targets:")
    checks = []
    install = median(values, OURS, "install_ms")
    limit = median(values, "xz-tar", "install_ms")
    if install and limit:
        checks.append(("install <= %.2fx decompress-plus-write" % INSTALL_LIMIT_FACTOR,
                       install / limit, INSTALL_LIMIT_FACTOR))
    uninstall, nsis_uninstall = median(values, OURS, "uninstall_ms"), median(values, NSIS, "uninstall_ms")
    if uninstall and nsis_uninstall:
        checks.append(("uninstall <= NSIS", uninstall / nsis_uninstall, 1.0))
    build, nsis_build = median(values, OURS, "build_ms"), median(values, NSIS, "build_ms")
    if build and nsis_build:
        checks.append(("build <= %.2fx makensis" % BUILD_FACTOR, build / nsis_build, BUILD_FACTOR))
    nsis_size = median(values, NSIS, "size_bytes")
    for variant in (OURS, BEST):
        size = median(values, variant, "size_bytes")
        if size and nsis_size:
            checks.append(("size (%s) <= %.2fx NSIS solid" % (variant, SIZE_FACTOR), size / nsis_size, SIZE_FACTOR))
    for label, got, target in checks:
        print("  %-40s %.2fx  %s" % (label, got, "met" if got <= target else "MISSED"))
    for variant in COLUMNS + (GIANT,):
        installed = values.get((variant, "installed_files"))
        left = values.get((variant, "files_left"))
        if installed is not None or left is not None:
            print("  %-40s installed %s, left after uninstall %s" % (
                variant + " files", "-" if not installed else "%d" % min(installed),
                "-" if not left else "%d" % max(left)))


if __name__ == "__main__":
    main()
