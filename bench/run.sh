#!/usr/bin/env bash
# The installer benchmark: our installer (default and best-size settings), an NSIS installer
# and an MSI built from one generated product, then installed and uninstalled silently,
# interleaved, in one warm Wine prefix of the bench's own; beside them the physical limits
# (xz -d of the same data as one stream, xz -d | tar -x, a plain copy).
#   bench/run.sh BUILD_DIR [--quick]
# Environment: RUNS (counted rounds, default 5), BUILD_RUNS (builds per installer; default
# 1), BENCH_ENGINE and BENCH_HARNESS measure another engine build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: bench/run.sh BUILD_DIR [--quick]}" && pwd)
mode=full
[ "${2:-}" = --quick ] && mode=quick

runs=${RUNS:-5}
if [ $mode = quick ]; then
  size_mb=20 files=300 build_runs=${BUILD_RUNS:-1}
else
  size_mb=200 files=2000 build_runs=${BUILD_RUNS:-1}
fi

builder=$build/native/bin/tessaron-build
engine=${BENCH_ENGINE:-$build/win/bin/TessaronSetup.exe}
harness=${BENCH_HARNESS:-$build/win/bin/tessaron-bench-harness.exe}
for tool in "$builder" "$engine" "$harness"; do
  [ -x "$tool" ] || [ -f "$tool" ] || { echo "bench: $tool is missing (make native win)" >&2; exit 1; }
done
for tool in makensis wixl xz; do
  command -v $tool >/dev/null || { echo "bench: $tool is missing (scripts/bootstrap.sh)" >&2; exit 1; }
done

bench=$build/bench
work=$bench/$mode
results=$work/results.tsv
mkdir -p "$work"

# The bench's own Wine prefix, set up like the test prefixes.
export WINEPREFIX=$bench/wineprefix
. "$root/scripts/wine-env.sh"
"$root/scripts/wine-prefix.sh"
"$root/scripts/wine-prefix.sh" --start
trap '"$root/scripts/wine-prefix.sh" --stop' EXIT

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
record() { printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >>"$results"; }  # variant metric run value
log() { printf 'bench: %s\n' "$*" >&2; }

# --- the product -------------------------------------------------------------------------
make_tree() {  # DIR SIZE_MB FILES
  local stamp="$1/.made-$2-$3"
  [ -f "$stamp" ] && return 0
  rm -rf "$1" && mkdir -p "$1"
  log "generating a $2 MB product of $3 files in $1"
  python3 "$root/bench/make_product.py" "$1/tree" --size-mb "$2" --files "$3"
  touch "$stamp"
}
make_tree "$work/product" $size_mb $files
python3 "$root/bench/make_projects.py" "$work/product"
product=$work/product
: >"$results"
printf 'mode\t%s\nsize_mb\t%s\nfiles\t%s\nruns\t%s\n' $mode $size_mb $files $runs >"$work/setup.tsv"
printf 'uptime\t%s\n' "$(uptime)" >>"$work/setup.tsv"

# --- building ----------------------------------------------------------------------------
build_one() {  # VARIANT RUN
  local start end
  start=$(now_ms)
  case $1 in
    ours-default|ours-best)
      "$builder" "$product/$1.toml" -o "$product/$1.exe" --engine "$engine" --quiet ;;
    nsis) (cd "$product" && makensis -V1 nsis.nsi >/dev/null) ;;
    msi) (cd "$product" && wixl -o msi.msi msi.wxs) ;;
  esac
  end=$(now_ms)
  record "$1" build_ms "$2" $((end - start))
}
variants=(ours-default ours-best nsis msi)
for ((r = 1; r <= build_runs; r++)); do
  for v in "${variants[@]}"; do
    log "build $v ($r/$build_runs)"
    build_one "$v" "$r"
  done
done
installer_of() { case $1 in nsis) echo "$product/nsis-setup.exe" ;; msi) echo "$product/msi.msi" ;; *) echo "$product/$1.exe" ;; esac; }
for v in "${variants[@]}"; do
  record "$v" size_bytes 1 "$(stat -c %s "$(installer_of "$v")")"
done
# The same data as one xz stream (default preset, one thread: the limit is the decoder's).
if [ ! -f "$product/tree.tar.xz" ]; then
  tar -C "$product/tree" --sort=name -cf - . | xz -6 -T1 >"$product/tree.tar.xz"
fi
record xz-stream size_bytes 1 "$(stat -c %s "$product/tree.tar.xz")"
record tree size_bytes 1 "$(du -sb "$product/tree" | cut -f1)"
file_count=$(find "$product/tree" -type f | wc -l)

# --- installing and uninstalling ---------------------------------------------------------
drive_c=$WINEPREFIX/drive_c
runs_dir=$drive_c/bench-runs
win_harness=$(winepath -w "$harness" 2>/dev/null)

harness_run() {  # WATCH_WIN_FOLDER COMMAND_LINE -> "exit= wall_ms= startup_ms= peak_kb="
  local watch=()
  [ -n "$1" ] && watch=(--watch "$1")
  TESSARON_BENCH_COMMAND="$2" wine "$win_harness" "${watch[@]}" 2>/dev/null | tr -d '\r' | tail -n 1
}
field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p" <<<"$2"; }

registered_quiet_uninstall() {  # NAME (a 32-bit installer registers in the 32-bit view)
  local view line
  for view in /reg:32 /reg:64; do
    line=$(wine reg query "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$1" /v QuietUninstallString $view 2>/dev/null \
      | sed -n 's/.*REG_SZ *//p' | tr -d '\r')
    [ -n "$line" ] && { echo "$line"; return 0; }
  done
}

one_round() {  # VARIANT RUN (run 0 is the warm-up and is not recorded)
  local v=$1 run=$2 slot="$runs_dir/$1-$2" winslot folder installer out uninstall_line left
  rm -rf "$slot"
  winslot="C:\\bench-runs\\$v-$run"
  folder="$winslot\\app"
  installer=$(winepath -w "$(installer_of "$v")" 2>/dev/null)
  case $v in
    ours-*) out=$(harness_run "$winslot" "\"$installer\" /silent /d:\"$folder\"") ;;
    nsis) out=$(harness_run "$winslot" "\"$installer\" /S /D=$folder") ;;
    msi) out=$(harness_run "$winslot" "msiexec /i \"$installer\" /qn INSTALLDIR=\"$folder\"") ;;
  esac
  local installed
  installed=$(find "$slot/app" -type f 2>/dev/null | wc -l)
  if [ "$run" -gt 0 ]; then
    record "$v" install_ms "$run" "$(field wall_ms "$out")"
    record "$v" startup_ms "$run" "$(field startup_ms "$out")"
    record "$v" install_peak_kb "$run" "$(field peak_kb "$out")"
    record "$v" installed_files "$run" "$installed"
  fi
  [ "$installed" -ge "$file_count" ] || log "$v run $run: $installed of $file_count files installed ($out)"

  local name registered
  case $v in
    ours-default|ours-best)
      # The registered uninstaller, run with /silent: the registration's quiet command asks
      # for the automatic mode (/a), which still shows the progress window.
      name=BenchDefault; [ $v = ours-best ] && name=BenchBest
      registered=$(registered_quiet_uninstall $name)
      [ "$run" -eq 0 ] && printf 'quiet_uninstall_%s\t%s\n' "$v" "$registered" >>"$work/setup.tsv"
      uninstall_line=""
      [ -n "$registered" ] && uninstall_line="$(sed 's/^\("[^"]*"\).*/\1/' <<<"$registered") /silent /u:\"$name\""
      ;;
    nsis) uninstall_line="\"$folder\\Uninstall.exe\" /S _?=$folder" ;;
    # Wine's msiexec does not remember the folder a product went to: the removal is told.
    msi) uninstall_line="msiexec /x \"$installer\" /qn INSTALLDIR=\"$folder\"" ;;
  esac
  if [ -z "$uninstall_line" ]; then
    log "$v run $run: no QuietUninstallString registered"
    return 0
  fi
  out=$(harness_run "" "$uninstall_line")
  left=$(find "$slot/app" -type f 2>/dev/null | wc -l)
  if [ "$run" -gt 0 ]; then
    record "$v" uninstall_ms "$run" "$(field wall_ms "$out")"
    record "$v" uninstall_peak_kb "$run" "$(field peak_kb "$out")"
    record "$v" files_left "$run" "$left"
  fi
  rm -rf "$slot"
}

limits_round() {  # RUN: decoding alone, decompress-plus-write, plain copy, natively
  local run=$1 dest="$work/limit-out" start end
  rm -rf "$dest"
  start=$(now_ms); xz -dc "$product/tree.tar.xz" >/dev/null; end=$(now_ms)
  [ "$run" -gt 0 ] && record xz-decode install_ms "$run" $((end - start))
  mkdir -p "$dest"
  start=$(now_ms); xz -dc "$product/tree.tar.xz" | tar -x -C "$dest"; end=$(now_ms)
  [ "$run" -gt 0 ] && record xz-tar install_ms "$run" $((end - start))
  rm -rf "$dest"
  start=$(now_ms); cp -r "$product/tree" "$dest"; end=$(now_ms)
  [ "$run" -gt 0 ] && record copy install_ms "$run" $((end - start))
  rm -rf "$dest"
}

mkdir -p "$runs_dir"
for ((r = 0; r <= runs; r++)); do
  for v in "${variants[@]}"; do
    log "round $r/$runs: $v"
    one_round "$v" "$r"
  done
  limits_round "$r"
done

python3 "$root/bench/report.py" "$work" | tee "$work/table.txt"
