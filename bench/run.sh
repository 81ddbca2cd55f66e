#!/usr/bin/env bash
# The installer benchmark: our installer (default and best-size settings), an NSIS installer
# and an MSI built from one generated product, then installed and uninstalled silently,
# interleaved, in one warm Wine prefix of the bench's own; beside them the physical limits
# (xz -d of the same data as one stream, xz -d | tar -x, a plain copy). Each round also starts
# every installer with no switches and times it to its first page. The full run ends with a
# 1 GiB product, our installer alone.
#   bench/run.sh BUILD_DIR [--quick]
# Environment: RUNS (counted rounds, default 5), BUILD_RUNS (builds per installer; default
# 1), GIANT=0 leaves out the 1 GiB product, GIANT_RUNS (its counted rounds, default 2),
# BENCH_ENGINE and BENCH_HARNESS measure another engine build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: bench/run.sh BUILD_DIR [--quick]}" && pwd)
mode=full
[ "${2:-}" = --quick ] && mode=quick

runs=${RUNS:-5}
giant_runs=${GIANT_RUNS:-2}
# About ten times the full product in five times the files: the same shape, a size at which
# start-up and memory show whether anything grows with the payload.
giant_mb=1024 giant_files=10000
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
for tool in makensis wixl xz Xvfb; do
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
xvfb_pid=""
stop_all() {
  "$root/scripts/wine-prefix.sh" --stop
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap stop_all EXIT

# The interactive runs draw their pages on an X display, the caller's or a private Xvfb, so
# that a first page costs what it costs on a desktop; the silent runs show no page and keep
# running without one as before.
page_display=${DISPLAY:-}
if [ -z "$page_display" ]; then
  rm -f "$bench/xvfb.display"
  Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp 8>"$bench/xvfb.display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for ((i = 0; i < 100; i++)); do
    [ -s "$bench/xvfb.display" ] && break
    sleep 0.1
  done
  [ -s "$bench/xvfb.display" ] || { echo "bench: Xvfb did not start" >&2; exit 1; }
  page_display=:$(head -n 1 "$bench/xvfb.display")
fi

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
installer_of() {
  case $1 in
    nsis) echo "$product/nsis-setup.exe" ;;
    msi) echo "$product/msi.msi" ;;
    giant) echo "$giant_product/giant.exe" ;;
    *) echo "$product/$1.exe" ;;
  esac
}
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
temp_dir=$(winepath -u "$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')" 2>/dev/null)
mkdir -p "$temp_dir"
# A first page that never comes (or a run that needs an answer) ends the measurement here.
page_timeout_ms=30000

harness_run() {  # WATCH_WIN_FOLDER COMMAND_LINE -> "exit= wall_ms= startup_ms= peak_kb="
  local watch=()
  [ -n "$1" ] && watch=(--watch "$1")
  TESSARON_BENCH_COMMAND="$2" wine "$win_harness" "${watch[@]}" 2>/dev/null | tr -d '\r' | tail -n 1
}
field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p" <<<"$2"; }
harness_first_window() {  # COMMAND_LINE -> "exit= wall_ms= startup_ms= peak_kb= timed_out= window=\"\""
  TESSARON_BENCH_COMMAND="$1" DISPLAY="$page_display" wine "$win_harness" --first-window \
    --timeout-ms $page_timeout_ms 2>/dev/null | tr -d '\r' | tail -n 1
}

registration_of() {
  case $1 in
    ours-default) echo BenchDefault ;; ours-best) echo BenchBest ;; giant) echo BenchGiant ;;
    nsis) echo BenchNsis ;; msi) echo BenchMsi ;;
  esac
}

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
    ours-*|giant) out=$(harness_run "$winslot" "\"$installer\" /silent /d:\"$folder\"") ;;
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
    ours-default|ours-best|giant)
      # The registered uninstaller, run with /silent: the registration's quiet command asks
      # for the automatic mode (/a), which still shows the progress window.
      name=$(registration_of $v)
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

msi_page=yes  # cleared when Wine's msiexec shows no page for our MSI

# The installer started with no switches, as a user double-clicking it, up to its first page
# (a language dialog or the welcome page, whichever comes first); the harness then ends it,
# so nothing is installed. What the run left in the temporary folder goes too.
page_round() {  # VARIANT RUN (run 0 is the warm-up and is not recorded)
  local v=$1 run=$2 slot="$runs_dir/$1-$2-page" installer command out page before name
  [ $v = msi ] && [ $msi_page = no ] && return 0
  rm -rf "$slot"
  installer=$(winepath -w "$(installer_of "$v")" 2>/dev/null)
  case $v in
    # A folder of the run's own, so that whatever an MSI without pages installs can be removed.
    msi) command="msiexec /i \"$installer\" INSTALLDIR=\"C:\\bench-runs\\$v-$run-page\\app\"" ;;
    *) command="\"$installer\"" ;;
  esac
  before=$(ls -A "$temp_dir")
  out=$(harness_first_window "$command")
  page=$(field startup_ms "$out")
  if [ -z "$page" ] || [ "$page" = -1.0 ]; then
    if [ "$(field timed_out "$out")" = 1 ]; then
      log "$v run $run: no page within $((page_timeout_ms / 1000)) s; ended ($out)"
    else
      log "$v run $run: the run ended without showing a page ($out)"
    fi
    # Not measurable rather than missing: the table says so.
    record "$v" first_page_ms "$run" none
    record "$v" first_page_peak_kb "$run" none
    if [ $v = msi ]; then
      msi_page=no
      harness_run "" "msiexec /x \"$installer\" /qn INSTALLDIR=\"C:\\bench-runs\\$v-$run-page\\app\"" >/dev/null
    fi
  elif [ "$run" -gt 0 ]; then
    record "$v" first_page_ms "$run" "$page"
    record "$v" first_page_peak_kb "$run" "$(field peak_kb "$out")"
  fi
  [ "$run" -eq 0 ] && printf 'first_page_%s\t%s\n' "$v" "$(sed -n 's/.*window="\([^"]*\)".*/\1/p' <<<"$out")" >>"$work/setup.tsv"
  name=$(registration_of $v)
  [ $v = msi ] || [ -z "$(registered_quiet_uninstall "$name")" ] || log "$v run $run: the page run registered $name"
  if ps -eo args | grep -F -i -- "$installer" | grep -qv grep; then
    log "$v run $run: the installer is still running after its page run"
  fi
  comm -13 <(printf '%s\n' "$before") <(ls -A "$temp_dir") | while IFS= read -r entry; do
    [ -n "$entry" ] && rm -rf "${temp_dir:?}/$entry"
  done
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
    page_round "$v" "$r"
  done
  limits_round "$r"
done

# --- the 1 GiB product -------------------------------------------------------------------
if [ $mode = full ] && [ "${GIANT:-1}" != 0 ]; then
  giant_product=$bench/giant
  make_tree "$giant_product" $giant_mb $giant_files
  python3 "$root/bench/make_projects.py" "$giant_product" --giant
  log "build giant"
  start=$(now_ms)
  "$builder" "$giant_product/giant.toml" -o "$giant_product/giant.exe" --engine "$engine" --quiet
  record giant build_ms 1 $(($(now_ms) - start))
  record giant size_bytes 1 "$(stat -c %s "$giant_product/giant.exe")"
  printf 'giant_mb\t%s\ngiant_files\t%s\ngiant_runs\t%s\ngiant_preset\t%s\n' $giant_mb $giant_files \
    $giant_runs "$(sed -n 's/^xz-preset = //p' "$giant_product/giant.toml")" >>"$work/setup.tsv"
  file_count=$(find "$giant_product/tree" -type f | wc -l)
  for ((r = 0; r <= giant_runs; r++)); do
    log "giant round $r/$giant_runs"
    one_round giant "$r"
    page_round giant "$r"
  done
fi

python3 "$root/bench/report.py" "$work" | tee "$work/table.txt"
