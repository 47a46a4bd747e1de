# Time per ECU against N, from bench/report.py's per-ecu.dat: index 0 without groups, 1 with four.
# gnuplot -e "data='per-ecu.dat'; output='performance.png'" bench/performance.gp
set terminal pngcairo size 1000,600 font "sans,10"
set output output
set logscale xy
set xlabel "ECUs (N)"
set ylabel "time per ECU for one set-up and tear-down (µs)"
set key outside right
set grid
set title "Set-up and tear-down time per ECU (solid: no groups, dashed: four groups over all ECUs)"
series = "library, director|hand-wired, director|library, constructor|hand-wired, constructor|harwickctl up (whole process)"
colours = "#1f4e9c #7fa8e0 #b03030 #e59a9a #2e8b2e"
plot for [i=1:5] data index 0 using 1:(column(i+1)) with linespoints lc rgb word(colours, i) \
         pt 7 title system("echo '".series."' | cut -d'|' -f".i), \
     for [i=1:5] data index 1 using 1:(column(i+1)) with linespoints lc rgb word(colours, i) \
         pt 6 dashtype 2 notitle
