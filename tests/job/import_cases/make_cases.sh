#!/usr/bin/env bash
# Makes the source files of the import cases with the tools that write such
# files (Debian packages gnuplot-nox pstoedit inkscape pcb-rnd pcb gerbv hp2xx plotutils),
# and the reference geometry of the HPGL cases with hp2xx, a reader of its own.
# Not run by the tests: its results are committed. Each case folder keeps the
# command that made its source in command.txt.
set -euo pipefail
cd "$(dirname "$0")"
inputs=$(pwd)/inputs
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

case_dir() { mkdir -p "$1"; echo "$2" > "$1/command.txt"; }

# --- HPGL ---
case_dir gnuplot_sine 'gnuplot -e "set terminal hpgl; set output \"source.plt\"; unset key; unset tics; unset border; set samples 40; plot sin(x), cos(x)"'
(cd gnuplot_sine && gnuplot -e 'set terminal hpgl; set output "source.plt"; unset key; unset tics; unset border; set samples 40; plot sin(x), cos(x)')

case_dir pstoedit_hpgl 'pstoedit -f hpgl ../inputs/drawing.ps source.plt'
(cd pstoedit_hpgl && pstoedit -q -f hpgl "$inputs/drawing.ps" source.plt)

case_dir pstoedit_hpgl2 'pstoedit -f "hpgl:-hpgl2" ../inputs/drawing.ps source.plt'
(cd pstoedit_hpgl2 && pstoedit -q -f "hpgl:-hpgl2" "$inputs/drawing.ps" source.plt)

case_dir inkscape 'inkscape ../inputs/drawing.svg --export-filename=source.hpgl'
(cd inkscape && HOME=$tmp inkscape "$inputs/drawing.svg" --export-filename=source.hpgl >/dev/null 2>&1)

case_dir pcb_plot 'pcb-rnd -x eps --eps-file board.eps ../inputs/board_mil.pcb; pstoedit -f hpgl board.eps source.plt'
(cd "$tmp" && pcb-rnd -x eps --eps-file board.eps "$inputs/board_mil.pcb" >/dev/null 2>&1 && pstoedit -q -f hpgl board.eps "$OLDPWD/pcb_plot/source.plt")

# --- Excellon ---
case_dir pcbrnd_inch 'pcb-rnd -x excellon --coord-format decimil --filename out ../inputs/board_mil.pcb; out.plated.cnc -> source.cnc'
(cd "$tmp" && pcb-rnd -x excellon --coord-format decimil --filename out "$inputs/board_mil.pcb" >/dev/null 2>&1 && cp out.plated.cnc "$OLDPWD/pcbrnd_inch/source.cnc")

case_dir pcbrnd_metric_decimal 'pcb-rnd -x excellon --coord-format 10um --filename out ../inputs/board_mil.pcb; out.plated.cnc -> source.cnc'
(cd "$tmp" && pcb-rnd -x excellon --coord-format 10um --filename out "$inputs/board_mil.pcb" >/dev/null 2>&1 && cp out.plated.cnc "$OLDPWD/pcbrnd_metric_decimal/source.cnc")

case_dir pcbrnd_inch_mmgrid 'pcb-rnd -x excellon --coord-format decimil --filename out ../inputs/board_mm.pcb; out.plated.cnc -> source.cnc'
(cd "$tmp" && pcb-rnd -x excellon --coord-format decimil --filename out "$inputs/board_mm.pcb" >/dev/null 2>&1 && cp out.plated.cnc "$OLDPWD/pcbrnd_inch_mmgrid/source.cnc")

case_dir gedapcb_inch 'pcb -x gerber --gerberfile out ../inputs/board_mil.pcb; out.plated-drill.cnc -> source.cnc'
(cd "$tmp" && pcb -x gerber --gerberfile out "$inputs/board_mil.pcb" >/dev/null 2>&1 && cp out.plated-drill.cnc "$OLDPWD/gedapcb_inch/source.cnc")

case_dir gedapcb_metric 'pcb -x gerber --metric --gerberfile out ../inputs/board_mil.pcb; out.plated-drill.cnc -> source.cnc'
(cd "$tmp" && pcb -x gerber --metric --gerberfile out "$inputs/board_mil.pcb" >/dev/null 2>&1 && cp out.plated-drill.cnc "$OLDPWD/gedapcb_metric/source.cnc")

case_dir gerbv_inch_tz 'gerbv -x drill -o source.cnc ../gedapcb_metric/source.cnc'
gerbv -x drill -o gerbv_inch_tz/source.cnc gedapcb_metric/source.cnc >/dev/null 2>&1

# Reference segments of the HPGL cases: hp2xx's own HPGL output (absolute
# PU/PD in plotter units, moved so that the drawing starts at 0,0).
for d in gnuplot_sine pstoedit_hpgl pstoedit_hpgl2 inkscape pcb_plot; do
  src=$(ls "$d"/source.*)
  hp2xx -q -n -t -m hpgl -f "$d/reference.hpgl" "$src" || true
  rm -f "$d"/reference.[0-9]*.hpgl  # the empty page after a page feed
done

# --- HP-GL/2 from a plotting library (GNU plotutils): open paths drawn through
# polygon mode with the pen lifted before PM2, frames as EA, circles as CI,
# arcs as AA inside polygon mode ---
case_dir plotutils_graph 'graph -T hpgl ../inputs/zickzack.dat > source.hpgl'
(cd plotutils_graph && graph -T hpgl "$inputs/zickzack.dat" > source.hpgl)

case_dir plotutils_pic 'pic2plot -T hpgl ../inputs/figure.pic > source.hpgl'
(cd plotutils_pic && pic2plot -T hpgl "$inputs/figure.pic" > source.hpgl)

for d in plotutils_graph plotutils_pic; do
  hp2xx -q -n -t -m hpgl -f "$d/reference.hpgl" "$d/source.hpgl" || true
done

# --- Excellon slots (pcb-rnd reading a KiCad board with oval drills): the routed
# form (G00, M15, G01, M17) and the G85 form; the reference is the board's own
# pad positions and drill sizes (inputs/slots_board.txt) ---
case_dir pcbrnd_slots_routed 'pcb-rnd -x excellon --filename out ../inputs/slots.kicad_pcb; out.plated.cnc -> source.cnc'
(cd "$tmp" && pcb-rnd -x excellon --filename out "$inputs/slots.kicad_pcb" >/dev/null 2>&1 && cp out.plated.cnc "$OLDPWD/pcbrnd_slots_routed/source.cnc")

case_dir pcbrnd_slots_g85 'pcb-rnd -c plugins/export_excellon/plated_g85_slot=1 -x excellon --coord-format 10um --filename g85 ../inputs/slots.kicad_pcb; g85.plated.cnc -> source.cnc'
(cd "$tmp" && pcb-rnd -c plugins/export_excellon/plated_g85_slot=1 -x excellon --coord-format 10um --filename g85 "$inputs/slots.kicad_pcb" >/dev/null 2>&1 && cp g85.plated.cnc "$OLDPWD/pcbrnd_slots_g85/source.cnc")
