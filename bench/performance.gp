# Time per ECU against N, from bench/report.py's per-ecu.dat: index 0 without groups, 1 with four.
# gnuplot -e "data='per-ecu.dat'; output='performance.png'" bench/performance.gp
set terminal pngcairo size 1000,600 font "sans,10"
set output output
set logscale xy
set xlabel "ECUs (N)"
set ylabel "time per ECU, set-up and tear-down (µs)"
set key outside right
set grid
set title "Set-up and tear-down time per ECU"
plot data index 0 using 1:2 with linespoints title "library, director", \
     data index 0 using 1:3 with linespoints title "hand-wired, director", \
     data index 0 using 1:4 with linespoints title "library, constructor", \
     data index 0 using 1:5 with linespoints title "hand-wired, constructor", \
     data index 0 using 1:6 with linespoints title "harwickctl up", \
     data index 1 using 1:2 with linespoints dashtype 2 title "library, director, 4 groups", \
     data index 1 using 1:3 with linespoints dashtype 2 title "hand-wired, director, 4 groups", \
     data index 1 using 1:4 with linespoints dashtype 2 title "library, constructor, 4 groups", \
     data index 1 using 1:5 with linespoints dashtype 2 title "hand-wired, constructor, 4 groups", \
     data index 1 using 1:6 with linespoints dashtype 2 title "harwickctl up, 4 groups"
