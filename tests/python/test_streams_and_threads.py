"""The scan as Python code uses it: a generator streamed in bounded memory,
scans in several Python threads side by side, and Ctrl-C."""

import os
import signal
import subprocess
import sys
import threading
import time

import ferolith
from conftest import EVE_PWM, write_fasta

CHILD_SETUP = """
import random, resource, sys, time
import ferolith
motifs = ferolith.read_motifs(%r)
rng = random.Random(3)
base = "".join(rng.choice("ACGT") for _ in range(200000))
def records(n, width):
    for i in range(n):
        at = (i * 7919) %% (len(base) - width)
        yield ("r%%d" %% i, base[at:at + width])
""" % str(EVE_PWM)


def run_child(code, **kwargs):
    return subprocess.run([sys.executable, "-c", CHILD_SETUP + code], capture_output=True, text=True, **kwargs)


def test_a_large_generator_is_scanned_in_bounded_memory():
    # 30 million bases go through the scan; the records held at once are
    # a few batches.
    code = """
ferolith.scan(records(100, 1000), motifs[:1], threads=2)
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
result = ferolith.scan(records(3000, 10000), motifs[:1], threads=2)
after = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
assert result.records_scanned == 3000
print((after - before) // 1024)
"""
    run = run_child(code)
    assert run.returncode == 0, run.stderr
    growth_mb = int(run.stdout)
    assert growth_mb < 20, "the scan of a 30 Mb stream grew by %d MB" % growth_mb


def test_two_python_threads_scan_side_by_side(tmp_path):
    import random
    rng = random.Random(5)
    fasta = tmp_path / "random.fa"
    write_fasta(fasta, [("r%d" % i, "".join(rng.choice("ACGT") for _ in range(3000))) for i in range(300)])
    motifs = ferolith.read_motifs(EVE_PWM)

    def one():
        return ferolith.scan(fasta, motifs, x=0.005, threads=1)

    one()  # warm the file cache
    rounds = []
    for _ in range(3):  # a busy machine may slow one round; the best of three counts
        start, cpu = time.monotonic(), sum(os.times()[:2])
        first, second = one(), one()
        serial, serial_cpu = time.monotonic() - start, sum(os.times()[:2]) - cpu

        results, spans = [None, None], [None, None]

        def scan_in_thread(i):
            begin = time.monotonic()
            results[i] = one()
            spans[i] = (begin, time.monotonic())

        threads = [threading.Thread(target=scan_in_thread, args=(i,)) for i in range(2)]
        start = time.monotonic()
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        parallel = time.monotonic() - start
        assert [r.modules for r in results] == [first.modules, second.modules]
        # Each scan ran while the other did: neither held the GIL.
        overlap = min(spans[0][1], spans[1][1]) - max(spans[0][0], spans[1][0])
        assert overlap > 0.5 * min(b - a for a, b in spans)
        rounds.append((parallel / serial, serial_cpu / serial))
        if parallel < 0.8 * serial:
            return
    # Not faster side by side: only acceptable when the machine did not
    # even give one core to the scans one after the other.
    assert all(cpu_share < 0.8 for _, cpu_share in rounds), (
        "side by side took %s of the time one after the other" % [r for r, _ in rounds])


def test_ctrl_c_stops_a_long_scan():
    code = """
def endless():
    print("scanning", flush=True)
    while True:
        yield from records(1000, 2000)
try:
    ferolith.scan(endless(), motifs, threads=2)
except KeyboardInterrupt:
    print("interrupted", flush=True)
"""
    child = subprocess.Popen([sys.executable, "-c", CHILD_SETUP + code], stdout=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "scanning\n"
        time.sleep(0.5)
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        out, _ = child.communicate(timeout=30)
        took = time.monotonic() - sent
    finally:
        child.kill()
    assert out == "interrupted\n" and child.returncode == 0
    assert took < 3, "the scan took %.1f s to stop" % took
