#!/usr/bin/env bash
# Measures how fast ZENTO's session passes the output of a 100 MB `cat`, beside `script` and a
# detached tmux, and times one completion in a directory of 100,000 names.
#
# Usage: bench/zento_bench.sh [build directory] [runs] [MB]   (defaults: build/plain, 3, 100)
# The text and a small pseudo-terminal reader are kept in ${ZENTO_BENCH_DIR:-/tmp/zento-bench}.
# Each program's output goes to a pseudo-terminal whose reader discards it (tmux, detached, keeps
# it in its own screen only). The machine may be shared: the figures are medians of the runs.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/plain}
[[ -d $build ]] && build=$(cd "$build" && pwd)  # the runs below change directory
runs=${2:-3}
megabytes=${3:-100}
zento=$build/completion/ZENTO
completion_bench=$build/completion/bench/zento_completion_bench
work=${ZENTO_BENCH_DIR:-/tmp/zento-bench}

if [[ ! -x $zento ]]; then
  echo "no ZENTO binary at $zento (build first: scripts/build)" >&2
  exit 2
fi

# The peers and a C compiler, from Debian when missing.
need=()
command -v script >/dev/null || need+=(bsdutils)
command -v tmux >/dev/null || need+=(tmux)
command -v cc >/dev/null || need+=(gcc libc6-dev)
if ((${#need[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "please install: ${need[*]}" >&2
    exit 2
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

mkdir -p "$work/run"
chmod 700 "$work/run"

# The reader: runs a command on a new 80 x 25 pseudo-terminal, discards what it writes and
# prints the seconds until the terminal has closed and the command has ended, the bytes read,
# and the processor seconds of itself and everything it waited for.
if [[ ! -x $work/pty_sink ]] || ! grep -q rusage "$work/pty_sink.c"; then
  cat > "$work/pty_sink.c" <<'C'
#define _GNU_SOURCE
#include <errno.h>
#include <pty.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) { fprintf(stderr, "usage: pty_sink command [args]\n"); return 2; }
    struct winsize size = {25, 80, 0, 0};
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    int master;
    pid_t pid = forkpty(&master, NULL, NULL, &size);
    if (pid < 0) { perror("forkpty"); return 2; }
    if (pid == 0) { execvp(argv[1], argv + 1); perror(argv[1]); _exit(127); }
    static char buffer[1 << 16];
    long long total = 0;
    for (;;) {
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) { total += n; continue; }
        if (n < 0 && errno == EINTR) continue;
        break;  /* EIO: the last holder of the other side has closed it */
    }
    int status = 0;
    waitpid(pid, &status, 0);
    clock_gettime(CLOCK_MONOTONIC, &end);
    struct rusage self, children;
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    double cpu = (double)(self.ru_utime.tv_sec + self.ru_stime.tv_sec + children.ru_utime.tv_sec + children.ru_stime.tv_sec) +
                 (double)(self.ru_utime.tv_usec + self.ru_stime.tv_usec + children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1e6;
    printf("%.3f %lld %.3f\n", (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9, total, cpu);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
C
  cc -O2 -o "$work/pty_sink" "$work/pty_sink.c" -lutil
fi

# The text: lines of up to 78 characters of random words (a Park-Miller generator, so every awk
# makes the same bytes), one megabyte repeated.
text=$work/text-$megabytes.txt
if [[ ! -s $text ]]; then
  awk 'BEGIN {
    x = 42; n = 0
    while (n < 1048576) {
      line = ""; len = 0
      while (1) {
        x = (x * 16807) % 2147483647; wl = 1 + x % 11
        if (len + wl + 1 > 78) break
        word = ""
        for (i = 0; i < wl; i++) { x = (x * 16807) % 2147483647; word = word sprintf("%c", 97 + x % 26) }
        line = (len ? line " " : "") word; len += wl + 1
        x = (x * 16807) % 2147483647; if (x % 9 == 0) break
      }
      print line; n += length(line) + 1
    }
  }' > "$work/block.full"
  head -c 1048576 "$work/block.full" > "$work/block.txt"
  for ((i = 0; i < megabytes; i++)); do cat "$work/block.txt"; done > "$text.part"
  mv "$text.part" "$text"
fi
bytes=$(stat -c %s "$text")
printf '#!/bin/sh\nexec cat %s\n' "$text" > "$work/cat-shell"
chmod +x "$work/cat-shell"

# Each run prints its wall-clock seconds and processor seconds.
run_script() { "$work/pty_sink" script -qfc "cat $text" /dev/null | awk '{ print $1, $3 }'; }

# The tmux server stays up when the session ends, so its processor time, with the shell's and
# cat's that it waited for, can be read before it is killed.
run_tmux() {
  local socket=zento-bench-$$ start end pid cpu
  start=$(date +%s%N)
  tmux -L "$socket" -f /dev/null start-server \; set -g exit-empty off \; \
    new-session -d -x 80 -y 25 "cat $text; tmux -L $socket wait-for -S zento-bench-done"
  tmux -L "$socket" wait-for zento-bench-done
  end=$(date +%s%N)
  pid=$(tmux -L "$socket" display-message -p '#{pid}' 2>/dev/null || true)
  for _ in $(seq 100); do
    tmux -L "$socket" has-session 2>/dev/null || break
    sleep 0.05
  done
  cpu=$(awk -v hz="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); print ($12 + $13 + $14 + $15) / hz }' "/proc/$pid/stat" 2>/dev/null || echo 0)
  tmux -L "$socket" kill-server 2>/dev/null || true
  awk -v ns=$((end - start)) -v cpu="$cpu" 'BEGIN { printf "%.3f %.3f\n", ns / 1e9, cpu }'
}

run_zento() {
  env -i PATH="$PATH" HOME="$work" TERM=xterm SHELL="$work/cat-shell" XDG_RUNTIME_DIR="$work/run" \
    "$work/pty_sink" "$zento" | awk '{ print $1, $3 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: > "$work/script.times"; : > "$work/tmux.times"; : > "$work/zento.times"
for ((r = 1; r <= runs; r++)); do
  run_script >> "$work/script.times"
  run_tmux >> "$work/tmux.times"
  run_zento >> "$work/zento.times"
done

printf '%s: %d bytes, 80 x 25, median of %d runs\n' "$text" "$bytes" "$runs"
printf '%-18s %8s %8s %9s   %s\n' "session" "seconds" "MB/s" "CPU secs" "(each run's seconds)"
for tool in script tmux zento; do
  case $tool in
    script) name="script -qfc cat" ;;
    tmux) name="tmux, detached" ;;
    zento) name="ZENTO's session" ;;
  esac
  s=$(awk '{ print $1 }' "$work/$tool.times" | median)
  c=$(awk '{ print $2 }' "$work/$tool.times" | median)
  printf '%-18s %8.2f %8.1f %9.2f   (%s)\n' "$name" "$s" "$(awk -v b="$bytes" -v s="$s" 'BEGIN { print b / 1048576 / s }')" \
    "$c" "$(awk '{ printf "%s ", $1 }' "$work/$tool.times" | sed 's/ $//')"
done
awk -v t="$(awk '{ print $1 }' "$work/tmux.times" | median)" -v z="$(awk '{ print $1 }' "$work/zento.times" | median)" \
  -v tc="$(awk '{ print $2 }' "$work/tmux.times" | median)" -v zc="$(awk '{ print $2 }' "$work/zento.times" | median)" \
  'BEGIN { printf "ZENTO/tmux speed ratio: %.2f by the clock, %.2f by processor time (1 or more: at least as fast)\n", t / z, tc / zc }'
echo "(processor time: all processes of the run, cat included; the machine's load moves the clock figures more)"

# The hot key in a real session: ZENTO on a pseudo-terminal in a directory of 100,000 names;
# the time from Ctrl+Space, pressed after a quiet spell, to the completion's text echoed back.
if [[ ! -x $work/hotkey ]]; then
  cat > "$work/hotkey.c" <<'C'
/* Starts ZENTO on an 80 x 25 pseudo-terminal in the current directory, types "cat <word>",
   presses Ctrl+Space when the session is quiet and prints the milliseconds until the
   completion's text is echoed back; the median of `rounds` presses. */
#define _GNU_SOURCE
#include <errno.h>
#include <poll.h>
#include <pty.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static char seen[1 << 16];
static size_t seen_len;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* Reads output until `text` has appeared (true) or `ms` pass (false). */
static int wait_for(int fd, const char* text, double ms) {
    double deadline = now_ms() + ms;
    for (;;) {
        if (memmem(seen, seen_len, text, strlen(text))) return 1;
        double left = deadline - now_ms();
        if (left <= 0) return 0;
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, (int)left + 1) <= 0) continue;
        if (seen_len > sizeof seen / 2) {
            memmove(seen, seen + seen_len - 256, 256);
            seen_len = 256;
        }
        ssize_t n = read(fd, seen + seen_len, sizeof seen - seen_len);
        if (n <= 0) return 0;
        seen_len += (size_t)n;
    }
}

static int cmp(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
    if (argc < 4) { fprintf(stderr, "usage: hotkey ZENTO word expected [rounds]\n"); return 2; }
    int rounds = argc > 4 ? atoi(argv[4]) : 7;
    struct winsize size = {25, 80, 0, 0};
    int fd;
    pid_t pid = forkpty(&fd, NULL, NULL, &size);
    if (pid < 0) { perror("forkpty"); return 2; }
    if (pid == 0) {
        setenv("SHELL", "/bin/sh", 1);
        setenv("PS1", "$ ", 1);
        execl(argv[1], argv[1], (char*)NULL);
        _exit(127);
    }
    if (!wait_for(fd, "$ ", 10000)) { fprintf(stderr, "hotkey: no prompt\n"); return 1; }
    double times[64];
    if (rounds > 64) rounds = 64;
    for (int i = 0; i < rounds; ++i) {
        char line[256];
        snprintf(line, sizeof line, "cat %s", argv[2]);
        seen_len = 0;
        if (write(fd, line, strlen(line)) < 0) return 1;
        wait_for(fd, line, 5000);
        wait_for(fd, "\x01never", 100); /* quiet */
        seen_len = 0;
        double start = now_ms();
        if (write(fd, "", 1) != 1) return 1; /* Ctrl+Space is the NUL byte */
        if (!wait_for(fd, argv[3], 5000)) { fprintf(stderr, "hotkey: no completion\n"); return 1; }
        times[i] = now_ms() - start;
        if (write(fd, "\x15", 1) != 1) return 1; /* Ctrl-U: an empty line again */
        wait_for(fd, "\x01never", 50);
    }
    if (write(fd, "exit\r", 5) < 0) return 1;
    wait_for(fd, "\x01never", 200);
    close(fd);
    waitpid(pid, NULL, 0);
    qsort(times, (size_t)rounds, sizeof times[0], cmp);
    printf("%.2f\n", times[rounds / 2]);
    return 0;
}
C
  cc -O2 -o "$work/hotkey" "$work/hotkey.c" -lutil
fi
if [[ ! -e $work/names/file-1099999.dat ]]; then
  mkdir -p "$work/names"
  (cd "$work/names" && seq -f 'file-%.0f.dat' 1000000 1099999 | xargs touch)
fi

echo
echo "hot key to typed text in a session, in a directory of 100,000 names (median of 7):"
# A word with one match types the rest of its name; one that all names match types "0", what
# they have in common beyond it.
for pair in "file-1000042 .dat" "file-1 0"; do
  read -r word expected <<< "$pair"
  ms=$(cd "$work/names" && env -i PATH="$PATH" HOME="$work" TERM=xterm XDG_RUNTIME_DIR="$work/run" \
    "$work/hotkey" "$zento" "$word" "$expected" 7 || echo "failed")
  printf '  word %-14s %8s ms\n' "$word" "$ms"
done

echo
if [[ -x $completion_bench ]]; then
  "$completion_bench" 100000
else
  echo "no $completion_bench: build it (cmake --build $build --target zento_completion_bench)"
fi
