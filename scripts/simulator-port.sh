# Sourced by the install and package tests.
# simulator_port OUTPUT: the TCP port that a harwick-ecusim started in the background with
# --port 0 says, in the file its output goes to, that it listens on; fails after 60 s of silence.
simulator_port() {
    local output=$1 port
    for _ in $(seq 600); do
        port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$output")
        if [ -n "$port" ]; then
            echo "$port"
            return 0
        fi
        sleep 0.1
    done
    echo "harwick-ecusim did not say its port" >&2
    return 1
}
