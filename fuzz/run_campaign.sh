#!/bin/bash
# A long fuzzing campaign: each target in turn (never two at once), niced, until it has run the
# requested number of executions, then a table of what every run reached.
#
#   fuzz/run_campaign.sh [options] [target ...]      (default: every fuzz/*_fuzz.cpp, fastest first)
#     -b DIR    build folder holding fuzz/<target>_fuzz (default build-fuzz)
#     -w DIR    work folder (default build-fuzz/work, shared by every build, so that a second
#               build carries on from the corpus the first one grew)
#     -n RUNS   executions per target (default 10000000)
#     -t SECS   stop a target after this many seconds even short of RUNS (default: no limit)
#     -u TIME   start no target after this wall-clock time (date -d syntax, e.g. 11:00)
#     -r        print the table of the runs so far and exit
#
# The work folder holds: <target>/ is the growing corpus (seeded from
# fuzz/corpus/<target>/ at its first run), <target>.log the run's output, <target>-crash-…,
# -leak-…, -timeout-…, -oom-… what it found (a timeout that does not come back when its input
# runs alone was a pause, and becomes <target>-paused-timeout-…). Each finished run adds a line to
# campaign.tsv there; the table sums the lines of each target and build, so a target
# stopped by a crash and resumed after the fix shows its total.
set -u
cd "$(dirname "$0")/.."
build=build-fuzz
work=build-fuzz/work
runs=10000000
max_time=0
until_time=""
report_only=0
while getopts "b:w:n:t:u:r" opt; do
    case $opt in
    b) build=$OPTARG ;;
    w) work=$OPTARG ;;
    n) runs=$OPTARG ;;
    t) max_time=$OPTARG ;;
    u) until_time=$OPTARG ;;
    r) report_only=1 ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))

# Cheapest per execution first, so that as many targets as possible reach the count.
default_order="events string_table config zalpha frame_texture subtitle font settings trigger_call
    module flash_anim anim particles guide saved_game map_screen at_effect"
targets=("$@")
[ ${#targets[@]} -eq 0 ] && read -r -a targets <<< "$(echo $default_order)"

table=$work/campaign.tsv
mkdir -p "$work"
[ -f "$table" ] || printf "target\tbuild\texecutions\tseconds\tcrashes\tcorpus\n" > "$table"

print_table() {
    awk -F'\t' 'NR > 1 {
            key = $1 "\t" $2
            if (!(key in ex)) order[n++] = key
            ex[key] += $3; secs[key] += $4; crashes[key] += $5; corpus[key] = $6
        }
        END {
            printf "%-14s %-16s %12s %8s %8s %8s %7s\n", "target", "build", "executions", "seconds",
                "exec/s", "crashes", "corpus"
            for (i = 0; i < n; ++i) {
                k = order[i]; split(k, p, "\t")
                printf "%-14s %-16s %12d %8d %8d %8d %7d\n", p[1], p[2], ex[k], secs[k],
                    (secs[k] > 0 ? ex[k] / secs[k] : 0), crashes[k], corpus[k]
            }
        }' "$table"
}

if [ $report_only -eq 1 ]; then
    print_table
    exit 0
fi

deadline=0
[ -n "$until_time" ] && deadline=$(date -d "$until_time" +%s)
build_name=$(basename "$build")
findings() {
    ls "$work" | grep -E "^$1-(crash|leak|timeout|oom)-" | sort
}

# The fuzzers run from a copy, so that rebuilding during a campaign does not swap a running binary.
bin=$work/bin/$build_name
mkdir -p "$bin"

for target in "${targets[@]}"; do
    if [ "$deadline" -gt 0 ] && [ "$(date +%s)" -ge "$deadline" ]; then
        echo "deadline reached, $target and later targets not started"
        break
    fi
    if [ ! -x "$build/fuzz/${target}_fuzz" ]; then
        echo "no $build/fuzz/${target}_fuzz: build the 'fuzzers' target first" >&2
        continue
    fi
    corpus=$work/$target
    if [ ! -d "$corpus" ]; then
        mkdir -p "$corpus"
        cp fuzz/corpus/"$target"/* "$corpus"/
    fi
    cp "$build/fuzz/${target}_fuzz" "$bin/"
    log=$work/$target.log
    executions=0
    seconds=0
    found=0
    # One pass normally; another when the only finding was a timeout that does not come back.
    while :; do
        limit=()
        [ "$max_time" -gt 0 ] && limit=(-max_total_time="$max_time")
        if [ "$deadline" -gt 0 ]; then
            left=$((deadline - $(date +%s)))
            [ "$left" -le 0 ] && break
            if [ "$max_time" -eq 0 ] || [ "$left" -lt "$max_time" ]; then
                limit=(-max_total_time="$left")
            fi
        fi
        before=$(findings "$target")
        # Every run of a target appends to its log; only this run's part is read back.
        echo "== $target ($build_name, $(date '+%F %T')): log in $log"
        echo "=== run of $build_name started $(date '+%F %T')" >> "$log"
        first=$(($(wc -l < "$log") + 1))
        start=$(date +%s)
        nice -n 10 "$bin/${target}_fuzz" -runs=$((runs - executions)) "${limit[@]}" -timeout=10 \
            -rss_limit_mb=2048 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$work/$target-" \
            "$corpus" >> "$log" 2>&1
        status=$?
        seconds=$((seconds + $(date +%s) - start))
        this_run=$(tail -n +"$first" "$log")
        count=$(grep -o 'stat::number_of_executed_units: *[0-9]*' <<< "$this_run" | grep -o '[0-9]*$' | tail -1)
        if [ -z "$count" ]; then
            # A run that stopped on a finding prints no final stats; its last status line has the count.
            count=$(grep -o '^#[0-9]*' <<< "$this_run" | tail -1 | tr -d '#')
        fi
        executions=$((executions + ${count:-0}))
        [ $status -eq 0 ] && break
        echo "   $target stopped with status $status: see $log and $work/$target-*"
        resume=0
        for artifact in $(comm -13 <(echo "$before") <(findings "$target")); do
            # libFuzzer measures a unit's time on the wall clock, so a run paused from outside
            # (SIGSTOP) for longer than the timeout reports one. Such a unit runs in time alone.
            if [[ $artifact == "$target-timeout-"* ]] &&
                nice -n 10 "$bin/${target}_fuzz" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
                    "$work/$artifact" >> "$log" 2>&1; then
                mv "$work/$artifact" "$work/$target-paused-${artifact#"$target-"}"
                echo "   $artifact ran in time on its own: the run was paused; going on"
                resume=1
            else
                found=$((found + 1))
            fi
        done
        [ $resume -eq 1 ] && [ $found -eq 0 ] && [ "$executions" -lt "$runs" ] || break
    done
    printf "%s\t%s\t%s\t%s\t%s\t%s\n" "$target" "$build_name" "$executions" "$seconds" "$found" \
        "$(ls "$corpus" | wc -l)" >> "$table"
done
print_table
