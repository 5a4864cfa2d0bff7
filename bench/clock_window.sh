#!/usr/bin/env bash
# What one full-screen clock window costs, against what a user would run instead, measured in the same
# run and interleaved (the machine is shared and noisy: read the ratios, not the absolute figures).
# Anchors (bench/anchors): clock.html, a seconds clock, and clock-hand.html, the same with an SVG hand
# turned every frame, each in a Chromium kiosk window and in a bare WebKitGTK window (vm_bare_webkit,
# compositing off); the bare window also runs clock.html?timer=1, driven by a timer aligned to the next
# second instead of a frame loop. turn_floor.html, one plain box turned as the flip face turns a card,
# in both: the floor of the flip face's motion; turn_floor.html?bars=1, the same with the now-playing bars
# beside it (the overlay's own stylesheet), the floor of the flip face with the widgets. hand_floor.html, the analog face's second hand alone at the
# face's size, in the bare window: the floor of its sweep.
# Per window: CPU of the whole process tree and of the native process alone (% of one core), the
# pictures it delivers to the X server (fps) and the pixels each repaints (px/frame), PSS of the tree.
# Each row is printed beside its anchor's CPU and pictures a second, with the ratio of their CPU and of
# their CPU per picture.
# Start-up: launch to the first painted clock, with the web-font service answering at once and after
# 1 s (the bench build points the font origin at bench/helpers/font_server.mjs on loopback).
# Xvfb 1920x1080 + openbox + a private session bus, in a loopback-only network namespace when we may.
# Prints figures and asserts none; a row that could not be measured fails the run.
#   bench/clock_window.sh BUILD_DIR
#   VM_BENCH_SECS=10       seconds measured per row and round (60 for the full minute of the goals)
#   VM_BENCH_SWEEP_SECS=60 the same for the rows with a sweeping second hand and their anchors: the turned
#                          hand's box, and with it the cost, changes several times over within a minute,
#                          so only whole minutes compare
#   VM_BENCH_ROUNDS=1      rounds; each round runs every row once, anchors interleaved with Velmora
#   VM_COMPOSITING=off     the application's compositing policy (what it picks on software GL)
#   VM_BENCH_ONLY=REGEX    runs only the rows whose name matches (e.g. 'analog|bare-anim')
#   VM_BENCH_RECTS=DIR     writes each row's repainted rectangles, one picture a line, to DIR/ROW.rects
#   VM_BENCH_DESIGNS=LIST  catalogue designs, each a row "vm-d-ID" (default: two with a sweeping second hand);
#                          a dial with a sweeping hand is held per frame to the bare window turning an SVG hand
#                          (as the analog face is), another that moves between seconds to the Chromium animated
#                          clock, the others to the timer clock
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build-bench}" && pwd)
secs=${VM_BENCH_SECS:-10}
sweep_secs=${VM_BENCH_SWEEP_SECS:-60}
rounds=${VM_BENCH_ROUNDS:-1}
mode=${VM_COMPOSITING:-off}
app="$build/velmora"
counter="$build/vm_damage_count"
first_paint="$build/vm_first_paint"
bare="$build/vm_bare_webkit"
anchors=$here/anchors
designs=${VM_BENCH_DESIGNS-classic station}
for f in "$app" "$counter" "$first_paint" "$bare" "$build/vm_fake_player"; do [ -x "$f" ] || { echo "clock window bench: no $f (build the benchmarks)"; exit 1; }; done
font_port=$(sed -n 's|^VM_FONTS_CSS_ORIGIN:STRING=http://127.0.0.1:\([0-9]*\)$|\1|p' "$build/CMakeCache.txt")

if [ -z "${VM_CLOCK_BENCH_IN_SESSION:-}" ]; then
  export VM_CLOCK_BENCH_IN_SESSION=1
  # A network of our own: the loopback font service's fixed port cannot meet another run's.
  if [ "$(id -u)" = 0 ] && unshare --net true 2>/dev/null; then
    exec unshare --net -- bash -c 'ip link set lo up 2>/dev/null; dbus-run-session -- bash "$0" "$1" 2>/dev/null |
      grep -v --line-buffered "^SpiRegistry"; exit "${PIPESTATUS[0]}"' "$0" "$build"
  fi
  dbus-run-session -- bash "$0" "$build" 2>/dev/null | grep -v --line-buffered '^SpiRegistry'
  exit "${PIPESTATUS[0]}"
fi
export NO_AT_BRIDGE=1

work=$(mktemp -d /tmp/vm-clock-bench.XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

. "$here/../scripts/app_session.sh"
vm_start_display 1920x1080 || { echo "clock window bench: the virtual display did not start"; exit 1; }
xvfb_pid=${VM_DISPLAY_PIDS[0]}
pids+=("${VM_DISPLAY_PIDS[@]}")
key=$(monitor_key)


# One media player playing on the session bus, for the clock window with the widgets on.
"$build/vm_fake_player" spotify Playing "Bench song" "Bench band" >"$work/player.out" 2>&1 &
pids+=($!)
for _ in $(seq 50); do grep -q ready "$work/player.out" && break; sleep 0.1; done
grep -q ready "$work/player.out" || { echo "clock window bench: the fake media player did not start"; exit 1; }
widgets=',"widgets":{"sys":true,"temp":true,"media":true,"corner":"bl"}'

font_server=
fonts() {  # fonts DELAY_MS: the loopback font service, answering after DELAY_MS ("none": not running)
  [ -n "$font_server" ] && { kill "$font_server" 2>/dev/null; wait "$font_server" 2>/dev/null; font_server=; }
  [ "$1" = none ] || [ -z "$font_port" ] && return
  node "$here/helpers/font_server.mjs" "$font_port" "$1" & font_server=$!
  pids+=("$font_server")
  sleep 0.3
}

# design KEY code|moves: a catalogue design made by the page scripts' own engine, as a design code, or
# whether something in it moves between seconds: "hand" (a dial with a sweeping second hand), "1" (a
# bar of the minute, a moving background) or "0" (it changes once a second at most).
design() {
  node --input-type=module -e '
    import fs from "node:fs"; import vm from "node:vm";
    const ctx = { console, TextEncoder, TextDecoder, atob, btoa,
      CompressionStream: globalThis.CompressionStream, DecompressionStream: globalThis.DecompressionStream };
    ctx.window = ctx; ctx.globalThis = ctx; vm.createContext(ctx);
    for (const f of ["design.js", "catalog.js"]) vm.runInContext(fs.readFileSync(process.argv[1] + "/" + f, "utf8"), ctx);
    const e = ctx.VMC.get(process.argv[2]);
    if (!e) process.exit(1);
    if (process.argv[3] === "moves") {
      const d = ctx.VMD.clean(e.make());
      const shown = d.els.filter((x) => !x.hide);
      if (shown.some((x) => x.type === "analog" && x.secOn)) console.log("hand");
      else console.log(d.bg.anim !== "none" || shown.some((x) => x.type === "bar" && x.unit === "minute") ? 1 : 0);
    } else console.log(await ctx.VMD.encode(e.make()));' "$here/../dist" "$1" "$2"
}

pss_mb() { echo $(($(smaps_kb Pss "$@") / 1024)); }
# engine_mb PID...: the PSS of the web engine's own libraries and of the GL driver's compiler that it
# loads (in the UI and the web process alike), which other engine processes on the machine share.
engine_mb() {
  local p total=0
  for p in "$@"; do
    total=$((total + $(awk '/^[0-9a-f]+-[0-9a-f]+ / { keep = $6 ~ /lib(webkit2gtk|javascriptcoregtk|LLVM)/ }
      keep && /^Pss:/ { s += $2 } END { print s + 0 }' /proc/"$p"/smaps 2>/dev/null || echo 0)))
  done
  echo $((total / 1024))
}
percent() { awk -v t="$1" -v hz="$(getconf CLK_TCK)" -v s="$secs" 'BEGIN { printf "%.2f", 100 * t / hz / s }'; }

# launch WHAT ARG: starts one window; sets pid, win (empty for no window), t_paint (ms from launch).
#   vm FACE [EXTRA-SETTINGS]   Velmora, one clock window showing FACE ("none": the hidden main window only)
#   chromium PAGE | bare PAGE  an anchor page in a Chromium kiosk window or in the bare engine window
launch() {
  local what=$1 arg=$2 extra=${3:-} t0 look class role name=
  rm -rf "${work:?}/home"
  private_home "$work/home"
  win="" t_paint=""
  t0=$(now_ms)
  case $what in
    vm)
      look=$arg
      if [[ "$arg" == d:p:* ]]; then look="d:$(design "${arg#d:}" code)" || return 1; fi
      local mon=clock
      [ "$arg" = none ] && mon=off
      printf '{"general":{"keep_awake":false,"autostart":false,"start_hidden":true,"lang":"en"},"look":{"face":"%s"},"layout":{"on_start":true,"monitors":{"%s":{"mode":"%s"}}}%s}' \
        "$look" "$key" "$mon" "$extra" > "$(settings_file)"
      t0=$(now_ms)
      VELMORA_COMPOSITING=$mode "$app" --autostart >"$HOME/app.log" 2>&1 &
      class='^Velmora$' role=clock-m0 name=Velmora
      [ "$arg" = none ] && { pid=$!; pids+=("$pid"); sleep 3; return 0; } ;;
    chromium)
      chromium --kiosk --no-sandbox --no-first-run --no-default-browser-check --disable-background-networking \
        --disable-component-update --disable-sync --password-store=basic --noerrdialogs \
        --user-data-dir="$HOME/chromium" "file://$arg" >/dev/null 2>&1 &
      class='^chromium' role=- ;;
    bare)
      "$bare" "file://$arg" >/dev/null 2>&1 &
      class='^Vm_bare_webkit$' role=bare-webkit name=Vm_bare_webkit ;;
  esac
  pid=$!
  pids+=("$pid")
  # Our own windows: the first picture is looked for in the server's pixels every few milliseconds.
  if [ -n "$name" ] && [ -z "$extra" ]; then
    local t1
    t1=$("$first_paint" "$name" "$role" 12) || return 1
    t_paint=$((t1 - t0))
    win=$(visible_window "$class" "$role")
    return 0
  fi
  for _ in $(seq 600); do
    if [ -z "$win" ]; then win=$(visible_window "$class" "$role"); fi
    # A window under the night cover is black from its first picture: its being there is enough.
    [ -n "$win" ] && [ -n "$extra" ] && { sleep 3; return 0; }
    if [ -n "$win" ] && painted "$win"; then t_paint=$(($(now_ms) - t0)); return 0; fi
    sleep 0.02
  done
  return 1
}
stop() {
  kill -TERM "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  # Chromium's helpers may outlive their parent for a moment.
  sleep 0.5
}

# measure ROW: after launch, sets cpu native xcpu fps area pss for SECS of steady running.
measure() {
  local procs a0 n0 x0 a1 n1 x1 out
  sleep 3   # past start-up and font loading
  procs=$(process_tree "$pid")
  a0=$(cpu_ticks $procs) n0=$(cpu_ticks "$pid") x0=$(cpu_ticks "$xvfb_pid")
  if [ -n "$win" ] && [ -n "${VM_BENCH_RECTS:-}" ]; then
    "$counter" "$win" "$secs" --rects > "$VM_BENCH_RECTS/$1.rects"
    out=$(tail -n 1 "$VM_BENCH_RECTS/$1.rects")
  elif [ -n "$win" ]; then out=$("$counter" "$win" "$secs"); else sleep "$secs"; out="frames 0 fps - px/frame -"; fi
  procs=$(process_tree "$pid")
  a1=$(cpu_ticks $procs) n1=$(cpu_ticks "$pid") x1=$(cpu_ticks "$xvfb_pid")
  cpu=$(percent $((a1 - a0))) native=$(percent $((n1 - n0))) xcpu=$(percent $((x1 - x0)))
  fps=$(awk '{ print $4 }' <<<"$out") area=$(awk '{ print $6 }' <<<"$out")
  pss=$(pss_mb $procs) engine=$(engine_mb $procs)
}

# Figures are gathered per row name and field in files under $work/fig, one value per round.
record() { echo "$3" >> "$work/fig/$1.$2"; }
mean() { [ -s "$work/fig/$1.$2" ] && awk '$1 != "-" { s += $1; n++ } END { if (n) printf "%.2f", s / n; else print "-" }' "$work/fig/$1.$2" || echo -; }
mkdir -p "$work/fig"

wanted() { [ -z "${VM_BENCH_ONLY:-}" ] || [[ "$1" =~ $VM_BENCH_ONLY ]]; }
sweeps() { [[ "$1" =~ ^(chr-anim|bare-anim|bare-hand|vm-analog|vm-rings|vm-d-) ]]; }
run_window() {  # run_window ROW WHAT ARG [EXTRA]
  local row=$1
  wanted "$row" || return 0
  # measure and percent read secs: a sweeping row's own length holds for this row alone.
  local secs=$secs
  if sweeps "$row"; then secs=$sweep_secs; fi
  shift
  if launch "$@"; then
    measure "$row"
    record "$row" cpu "$cpu"; record "$row" native "$native"; record "$row" x "$xcpu"
    record "$row" fps "$fps"; record "$row" area "$area"; record "$row" pss "$pss"; record "$row" engine "$engine"
    # The once-a-second clock has no frame loop: its "fps" is its pictures per second.
  else
    record "$row" cpu -
  fi
  stop
}

run_start() {  # run_start ROW WHAT ARG: launch to first painted clock
  wanted "$1" || return 0
  if launch "$2" "$3"; then record "$1" paint "$t_paint"; else record "$1" paint -; fi
  stop
}

# The night schedule's cover over the clock from an hour ago to an hour ahead.
cover=$(printf ',"schedule":{"enabled":true,"off":"%s","on":"%s"}' "$(date -d '-1 hour' +%H:%M)" "$(date -d '+1 hour' +%H:%M)")

echo "clock windows against their anchors: $rounds round(s) of $secs s per row ($sweep_secs s for a sweeping hand), Xvfb 1920x1080, $(nproc) cores," \
  "load $(cut -d' ' -f1-3 /proc/loadavg), compositing $mode"
fonts 0
for _ in $(seq "$rounds"); do
  run_window chr-clock chromium "$anchors/clock.html"
  run_window vm-flip vm flip
  run_window bare-turn bare "$anchors/turn_floor.html"
  run_window chr-turn chromium "$anchors/turn_floor.html"
  run_window vm-widgets vm flip "$widgets"
  run_window bare-turn-bars bare "$anchors/turn_floor.html?bars=1"
  run_window bare-timer bare "$anchors/clock.html?timer=1"
  run_window vm-minimal vm minimal
  run_window vm-word vm word
  run_window vm-paper vm d:p:paper
  run_window chr-anim chromium "$anchors/clock-hand.html"
  run_window vm-analog vm analog
  run_window vm-rings vm rings
  run_window vm-fireflies vm d:p:fireflies
  for d in $designs; do run_window "vm-d-$d" vm "d:p:$d"; done
  run_window bare-clock bare "$anchors/clock.html"
  run_window bare-anim bare "$anchors/clock-hand.html"
  run_window bare-hand bare "$anchors/hand_floor.html"
  run_window vm-hidden vm none
  run_window vm-covered vm minimal "$cover"
  fonts 0
  run_start start-bare bare "$anchors/clock.html"
  run_start start-vm vm flip
  fonts 1000
  run_start start-vm-slow vm flip
  fonts 0
done
fonts none

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b + 0 == 0) print "-"; else printf "%.2fx", a / b }'; }
# per CPU FPS: the CPU time of one picture (ms) from a CPU share (% of one core) and pictures a second.
per() { awk -v c="$1" -v f="$2" 'BEGIN { if (c == "-" || f == "-" || f + 0 == 0) print "-"; else printf "%.2f", 10 * c / f }'; }
meets() { awk -v r="${1%x}" -v g="$2" 'BEGIN { if (r == "-") print "?"; else print (r + 0 <= g + 0 ? "met" : "NOT met") }'; }
line() { printf '%-34s %9s %9s %8s %10s %8s | %-28s %9s %8s %8s %9s  %s\n' "$@"; }
# Why a row misses its goal, from the measurements behind it; printed under the row when it does (a key
# ROW@ANCHOR-ROW for that anchor alone).
declare -A why=(
  [vm-fireflies]="25 particles spread over the screen: without compositing the engine repaints the box around every moved particle each frame (one canvas, elements or small canvases alike)"
  [vm-minimal]="each second repaints the seconds' own box (~11 k px); see px/frame: a larger figure means the time line is laid out again"
  [native-minimal]="0.3-0.4 % with no picture at all (the tick's wake-ups, the engine's memory-pressure poll), and each picture received, however small (here ~11 k px), costs the UI process 2-5 ms, more on a busy machine (its shared bitmap mapped and unmapped with TLB shootdowns, GTK's redraw into fresh memory): 0.49-0.91 % measured"
)
# Flip: the same turn of one plain box (bench/anchors/turn_floor.html) is the floor of the motion itself.
bt=$(mean bare-turn cpu) ct=$(mean chr-turn cpu) ft=$(mean bare-turn fps) cc=$(mean chr-clock cpu)
if [ "$bt" != - ] && [ "$ft" != - ]; then
  why[vm-flip]="one plain 180x135 px box turned the same way (bench/anchors/turn_floor.html) costs $bt % in a bare WebKit window"
  why[vm-flip]+=" ($(ratio "$bt" "$cc") the Chromium clock; $ft pictures/s,"
  why[vm-flip]+=" $(awk -v c="$bt" -v f="$ft" 'BEGIN { printf "%.1f", 10 * c / f }') ms of CPU each)"
  why[vm-flip]+=" and $ct % in Chromium ($(ratio "$ct" "$cc")): "
  if [ "$(meets "$(ratio "$bt" "$cc")" 0.5)" = met ]; then
    why[vm-flip]+="the face's painting on top of the motion misses the goal"
  else
    why[vm-flip]+="the motion alone costs more than the goal"
  fi
  # Against the floor itself: the same motion, so what is left is what the face paints in each picture.
  fc=$(mean vm-flip cpu) ff=$(mean vm-flip fps)
  why[vm-flip@bare-turn]="the floor, one plain box turned the same way, costs $bt % ($(per "$bt" "$ft") ms of CPU a picture,"
  why[vm-flip@bare-turn]+=" $(mean bare-turn area) px each); the face $fc % ($(per "$fc" "$ff") ms a picture, $(mean vm-flip area) px):"
  why[vm-flip@bare-turn]+=" more pixels (at each ten seconds and each minute two or three cards turn, and the window repaints"
  why[vm-flip@bare-turn]+=" the box around them all), and in each picture the face copies its painted background, the card's"
  why[vm-flip@bare-turn]+=" still half and the turning flap's picture (through the transform) and lays the flap's shade over it,"
  why[vm-flip@bare-turn]+=" where the floor fills one flat colour (measured: the same six cards with no look at all, flat"
  why[vm-flip@bare-turn]+=" colours and no shade, cost 1.14-1.22x the floor)"
else
  why[vm-flip]="each turn is ~38 pictures a second (60 fps for 0.6 s, its start and its clean-up); the bare-turn row measures the floor of that motion"
fi
# per_frame CPU FPS ANCHOR-CPU ANCHOR-FPS: the ratio of CPU per picture.
per_frame() {
  awk -v c="$1" -v f="$2" -v a="$3" -v g="$4" 'BEGIN {
    if (c == "-" || f == "-" || a == "-" || g == "-" || f + 0 == 0 || g + 0 == 0 || a + 0 == 0) print "-"
    else printf "%.2fx", (c / f) / (a / g) }'
}
row() {  # row LABEL VM-ROW ANCHOR-ROW ANCHOR-LABEL GOAL-RATIO [FPS-GOAL]
  local c a f p rt verdict af
  c=$(mean "$2" cpu) a=$(mean "$3" cpu) f=$(mean "$2" fps) p=$(mean "$2" area) af=$(mean "$3" fps)
  rt=$(ratio "$c" "$a")
  verdict="goal <= ${5}x: $(meets "$rt" "$5")"
  if [ -n "${6:-}" ]; then
    verdict+=", fps >= $6: $(awk -v f="$f" -v g="$6" 'BEGIN { print (f != "-" && f + 0 >= g) ? "met" : "NOT met" }')"
  fi
  line "$1" "$c" "$(mean "$2" native)" "$f" "$p" "$(mean "$2" pss)" "$4" "$a" "$af" "$rt" "$(per_frame "$c" "$f" "$a" "$af")" "$verdict"
  local w=${why[$2@$3]:-${why[$2]:-}}
  if [[ "$verdict" == *"NOT met"* && -n "$w" ]]; then echo "    why not: $w"; fi
}
echo
line "row (Velmora)" "CPU %" "native %" fps px/frame "PSS MB" "anchor" "CPU %" fps ratio "per pict." ""
row "default face (flip)" vm-flip chr-clock "Chromium clock.html" 0.5
row "default face (flip), its motion" vm-flip bare-turn "bare WebKit one box turning" 1.2
# The widgets (system figures and the now-playing row with its three bars moving every frame) on the
# flip face, against the same face without them, and against the floor of both motions together.
wb=$(mean bare-turn-bars cpu) wf=$(mean bare-turn-bars fps)
if [ "$wb" != - ] && [ "$bt" != - ]; then
  why[vm-widgets@vm-flip]="the bars move in every frame (1 s waves, ease-in-out), where the face alone draws only while"
  why[vm-widgets@vm-flip]+=" a card turns: the engine's floor, the three bars beside one plain box turning (bench/anchors/"
  why[vm-widgets@vm-flip]+="turn_floor.html?bars=1), costs $wb % at $wf pictures/s against $bt % at $ft for the box alone"
  why[vm-widgets@vm-flip]+=" ($(ratio "$wb" "$bt")); the face with the widgets costs $(ratio "$(mean vm-widgets cpu)" "$wb")"
  why[vm-widgets@vm-flip]+=" that floor, the face alone $(ratio "$(mean vm-flip cpu)" "$bt") its own"
  why[vm-widgets@vm-flip]+=". The floor repaints $(mean bare-turn-bars area) px a picture against $(mean bare-turn area) px for the"
  why[vm-widgets@vm-flip]+=" box alone: with compositing off the window gets one box around everything that moved, so a turn in"
  why[vm-widgets@vm-flip]+=" the middle and the bars in a corner repaint most of the screen between them"
  if [ "$(meets "$(ratio "$wb" "$bt")" 1.3)" != met ]; then why[vm-widgets@vm-flip]+="; the bars' motion alone costs more than the goal"; fi
  why[vm-widgets@bare-turn-bars]="the floor, the bars beside one plain box turning, costs $wb % ($(per "$wb" "$wf") ms of CPU a"
  why[vm-widgets@bare-turn-bars]+=" picture); the face with the widgets $(mean vm-widgets cpu) % ($(per "$(mean vm-widgets cpu)" "$(mean vm-widgets fps)") ms"
  why[vm-widgets@bare-turn-bars]+=" a picture): over the floor, what the flip face paints in each picture (see the flip rows) and"
  why[vm-widgets@bare-turn-bars]+=" what of the widgets box the engine repaints with the bars (px/frame against the floor's)"
fi
row "flip with the widgets" vm-widgets vm-flip "the same clock without them" 1.3
row "flip with the widgets, its motion" vm-widgets bare-turn-bars "bare WebKit turning, bars" 1.2
row "minimal" vm-minimal bare-timer "bare WebKit timer clock" 1.0
row "word" vm-word bare-timer "bare WebKit timer clock" 1.0
row "design paper (no motion)" vm-paper bare-timer "bare WebKit timer clock" 1.0
# A sweeping second hand: each frame the engine repaints the whole bounding box of the turned hand (with
# compositing off it keeps no picture of it between frames) and sends it whole to the window, however
# little inside it changed; what it paints there is the dial with its hour and minute hands copied from
# one picture, and the second hand (on the analog face with its shadow). The figures say how much of the
# cost is the box's size and how much the painting in it.
sweep_why() {  # sweep_why ROW WHAT
  local a b
  a=$(mean "$1" area) b=$(mean bare-anim area)
  [ "$a" = - ] || [ "$b" = - ] && return
  why[$1]="each frame repaints the second hand's turned box, $a px against the anchor's $b px ($(ratio "$a" "$b")):"
  why[$1]+=" $2; per pixel repainted it costs $(awk -v c="$(mean "$1" cpu)" -v f="$(mean "$1" fps)" -v a="$a" \
    -v d="$(mean bare-anim cpu)" -v g="$(mean bare-anim fps)" -v b="$b" \
    'BEGIN { if (f * a * d * g * b == 0) print "-"; else printf "%.2fx", (c / (f * a)) / (d / (g * b)) }') the anchor"
}
sweep_why vm-analog "the face's dial is 760 px across (the anchor's 561 px), so its hand is a third longer"
hf=$(mean bare-hand cpu)
if [ -n "${why[vm-analog]:-}" ] && [ "$hf" != - ]; then
  why[vm-analog]+=". The face's second hand alone at the face's size, a plain line on a flat background"
  why[vm-analog]+=" (bench/anchors/hand_floor.html), costs $hf % in the bare window ($(ratio "$hf" "$(mean bare-anim cpu)") the anchor,"
  why[vm-analog]+=" $(mean bare-hand area) px a frame): the floor of this sweep. The face costs $(ratio "$(mean vm-analog cpu)" "$hf")"
  why[vm-analog]+=" that floor, both turning their line in every frame: under the hand its dial with the hour and"
  why[vm-analog]+=" minute hands copied from one picture, the hand's blurred shadow (a picture turned with the line,"
  why[vm-analog]+=" offset down) and its dot, and every few frames the minute hand's box where that hand moved"
fi
# frame_row LABEL VM-ROW ANCHOR-ROW ANCHOR-LABEL GOAL-RATIO: a row whose motion turns something in every
# frame, held to its anchor per frame: each one's CPU over its pictures a second, both frame rates
# printed, so a row that costs less only by delivering fewer pictures cannot meet the goal.
frame_row() {
  local c a f g rt verdict
  c=$(mean "$2" cpu) a=$(mean "$3" cpu) f=$(mean "$2" fps) g=$(mean "$3" fps)
  rt=$(ratio "$(per "$c" "$f")" "$(per "$a" "$g")")
  verdict="per frame $rt, goal <= ${5}x: $(meets "$rt" "$5")"
  # The same frame rate within a tenth, or the comparison says it is not.
  verdict+=", same frame rate: $(awk -v f="$f" -v g="$g" 'BEGIN { if (f == "-" || g == "-" || g + 0 == 0) print "?";
    else print (f / g >= 0.9 && f / g <= 1.1) ? "yes" : "NO" }')"
  line "$1" "$c" "$(mean "$2" native)" "$f" "$(mean "$2" area)" "$(mean "$2" pss)" "$4" "$a" "$g" "$(ratio "$c" "$a")" \
    "$(per_frame "$c" "$f" "$a" "$g")" "$verdict"
  echo "    frame rates: $f pictures/s against the anchor's $g; CPU per picture $(per "$c" "$f") ms against $(per "$a" "$g") ms"
  local w=${why[$2@$3]:-${why[$2]:-}}
  if [[ "$verdict" == *"NOT met"* || "$verdict" == *"NO"* ]] && [ -n "$w" ]; then echo "    why not: $w"; fi
}
frame_row "analog (smooth seconds)" vm-analog bare-anim "bare WebKit clock-hand.html" 1.2
row "rings" vm-rings chr-anim "Chromium clock-hand.html" 1.0 50
row "design fireflies" vm-fireflies chr-anim "Chromium clock-hand.html" 1.0 50
for d in $designs; do
  case $(design "p:$d" moves) in
    hand)
      sweep_why "vm-d-$d" "the dial is larger than the anchor's"
      frame_row "design $d (sweeping hand)" "vm-d-$d" bare-anim "bare WebKit clock-hand.html" 1.2
      ;;
    1) row "design $d (moving)" "vm-d-$d" chr-anim "Chromium clock-hand.html" 1.0 50 ;;
    *) row "design $d" "vm-d-$d" bare-timer "bare WebKit timer clock" 1.0 ;;
  esac
done
echo
echo "anchors"
for a in chr-clock:"Chromium clock.html" chr-anim:"Chromium clock-hand.html" bare-clock:"bare WebKit clock.html" \
  bare-timer:"bare WebKit timer clock" bare-anim:"bare WebKit clock-hand.html" \
  bare-turn:"bare WebKit one box turning" chr-turn:"Chromium one box turning" \
  bare-turn-bars:"bare WebKit box turning, bars" \
  bare-hand:"bare WebKit the analog face's hand"; do
  line "  ${a#*:}" "$(mean "${a%%:*}" cpu)" "" "$(mean "${a%%:*}" fps)" "$(mean "${a%%:*}" area)" "$(mean "${a%%:*}" pss)" "" "" "" "" "" ""
done
echo
pf=$(mean vm-flip pss) pc=$(mean chr-clock pss) pe=$(mean vm-flip engine)
echo "memory: tree with one clock window (flip) and the hidden main window $pf MB PSS," \
  "Chromium kiosk clock.html $pc MB: $(ratio "$pf" "$pc") (goal <= 0.55x: $(meets "$(ratio "$pf" "$pc")" 0.55))"
echo "    of which the engine's libraries and the GL driver's compiler: $pe MB; PSS shares their pages" \
  "with every process that maps them, so engine processes of other programs on the machine lower it"
pb=$(mean bare-clock pss)
if [ "$(meets "$(ratio "$pf" "$pc")" 0.55)" != met ]; then
  echo "    why not: a bare WebKit window showing only clock.html takes $pb MB ($(ratio "$pb" "$pc") the Chromium" \
    "kiosk): the engine's own processes use most of the goal; the rest is the hidden main window's page with" \
    "its clock preview (about 8 MB of it), which must stay loaded to receive events and show at once"
fi
sb=$(mean start-bare paint) sv=$(mean start-vm paint) ss=$(mean start-vm-slow paint)
echo "start-up to the first painted clock: bare WebKit clock.html $sb ms; velmora --autostart $sv ms" \
  "($(ratio "$sv" "$sb"), goal <= 1.1x: $(meets "$(ratio "$sv" "$sb")" 1.1)); fonts answering after 1 s: $ss ms" \
  "($(ratio "$ss" "$sb"): $(meets "$(ratio "$ss" "$sb")" 1.1))"
if [ "$(meets "$(ratio "$sv" "$sb")" 1.1)" != met ] || [ "$(meets "$(ratio "$ss" "$sb")" 1.1)" != met ]; then
  echo "    why not: both start the engine's web process alike; after its page is committed the clock page" \
    "loads its scripts and lays out its face (280-560 ms, traced), where the anchor page has one inline script"
fi
echo "  the hidden main window alone (no clock window): $(mean vm-hidden pss) MB"
echo "covered by the night schedule (minimal): $(mean vm-covered fps) pictures/s, tree $(mean vm-covered cpu) % (goal: 0 pictures)"
echo "hidden main window alone: tree $(mean vm-hidden cpu) %, native $(mean vm-hidden native) %"
nm=$(mean vm-minimal native)
nv=$(awk -v n="$nm" 'BEGIN { print (n != "-" && n + 0 <= 0.5) ? "met" : "NOT met" }')
echo "native process, once-a-second face (minimal): $nm % of a core (goal <= 0.5: $nv)"
if [ "$nv" != met ]; then echo "    why not: ${why[native-minimal]}"; fi
# A row that could not be measured (its window never painted) fails the run, after every figure is out.
unmeasured=$(grep -lx -- - "$work"/fig/*.cpu "$work"/fig/*.paint 2>/dev/null | xargs -r -n1 basename | sed 's/\.[a-z]*$//' | sort -u)
if [ -n "$unmeasured" ]; then
  echo "rows that could not be measured:" $unmeasured
  exit 1
fi
