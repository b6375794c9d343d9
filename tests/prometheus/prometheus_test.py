#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# dirvek-report's metrics as Prometheus takes them: the real node_exporter
# (its textfile collector alone) and a real Prometheus server, each started on
# 127.0.0.1 at a free port with a time limit, and stopped by its process id
# whatever the outcome. The values are held against find and du.
#   prometheus_test.py DIRVEK_REPORT
# Exits 77 (skipped) where Debian's prometheus and prometheus-node-exporter
# are not installed.
import json
import os
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

REPORT = sys.argv[1]
NODE_EXPORTER = shutil.which("prometheus-node-exporter")
PROMETHEUS = shutil.which("prometheus")
PROMTOOL = shutil.which("promtool")
if not (NODE_EXPORTER and PROMETHEUS and PROMTOOL):
    print("skipped: Debian's prometheus and prometheus-node-exporter are not installed")
    sys.exit(77)

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what, flush=True)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def get(url, timeout=5):
    with urllib.request.urlopen(url, timeout=timeout) as answer:
        return answer.read().decode("utf-8")


def wait_for(what, test, seconds):
    """test() until it gives something, for at most seconds."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            value = test()
            if value:
                return value
        except OSError:
            pass
        time.sleep(0.25)
    raise RuntimeError(f"{what}: nothing within {seconds} s")


def du(path):
    return int(subprocess.run(["du", "-x", "-B1", "-s", path], capture_output=True, text=True,
                              check=True).stdout.split()[0])


def length(path):
    seen, total = set(), 0
    for line in subprocess.run(["find", path, "-type", "f", "-printf", "%s %D:%i\n"], capture_output=True,
                               text=True, check=True).stdout.splitlines():
        size, key = line.split()
        if key not in seen:
            seen.add(key)
            total += int(size)
    return total


def series(text, name):
    """The samples of one metric in the text exposition format: {labels: value}."""
    found = {}
    for line in text.splitlines():
        if line.startswith(name + "{"):
            labels, value = line[len(name):].rsplit(" ", 1)
            found[labels] = float(value)
    return found


def report(tree, textfiles, *more):
    run = subprocess.run([REPORT, "--format", "prometheus", "--levels", "2", "--output",
                          os.path.join(textfiles, "dirvek.prom"), *more, tree],
                         capture_output=True, timeout=120, preexec_fn=lambda: os.umask(0o077))
    check(run.returncode == 0, f"dirvek-report ended {run.returncode}: {run.stderr!r}")


processes = []


def start(command, log):
    process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    processes.append(process)
    return process


def stop_all():
    for process in processes:
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGTERM)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()


work = tempfile.mkdtemp(prefix="dirvek-prometheus-")
try:
    tree = os.path.join(work, "srv")
    for folder in ["www", "www/static", "logs", "db", 'odd "name" \\ here', "cache"]:
        os.makedirs(os.path.join(tree, folder))
    sizes = {"www/index.html": 3000, "www/static/app.js": 250000, "logs/a.log": 70000,
             "db/data": 1200000, 'odd "name" \\ here/f': 10, "cache/big": 5000000}
    for name, size in sizes.items():
        with open(os.path.join(tree, name), "wb") as f:
            f.write(os.urandom(size))
    # A name that is not UTF-8, and one with a line break.
    for odd in [os.path.join(tree.encode(), b"caf\xe9"), os.path.join(tree, "two\nlines").encode()]:
        os.makedirs(odd)
        with open(os.path.join(odd, b"f"), "wb") as f:
            f.write(b"x")
    textfiles = os.path.join(work, "textfiles")
    os.makedirs(textfiles)

    report(tree, textfiles, "--exclude", "cache")
    metrics_file = os.path.join(textfiles, "dirvek.prom")
    mode = stat.S_IMODE(os.stat(metrics_file).st_mode)
    check(mode == 0o644, f"the metrics file is {oct(mode)}, not 0644, under umask 077")
    with open(metrics_file, encoding="utf-8") as f:
        written = f.read()
    lint = subprocess.run([PROMTOOL, "check", "metrics"], input=written, capture_output=True, text=True)
    check(lint.returncode == 0, f"promtool check metrics: {lint.stdout}{lint.stderr}")
    check(os.listdir(textfiles) == ["dirvek.prom"], f"the textfile folder holds {os.listdir(textfiles)}")

    # A second run: the same series, only values may change.
    with open(os.path.join(tree, "db", "more"), "wb") as f:
        f.write(os.urandom(4096))
    report(tree, textfiles, "--exclude", "cache")
    with open(metrics_file, encoding="utf-8") as f:
        again = f.read()
    names = lambda text: sorted(line.rsplit(" ", 1)[0] for line in text.splitlines())
    check(names(written) == names(again), "a second run changed the series, not only their values")

    node_port = free_port()
    node_log = open(os.path.join(work, "node_exporter.log"), "wb")
    start([NODE_EXPORTER, f"--web.listen-address=127.0.0.1:{node_port}", "--collector.disable-defaults",
           "--collector.textfile", f"--collector.textfile.directory={textfiles}"], node_log)
    scraped = wait_for("node_exporter", lambda: get(f"http://127.0.0.1:{node_port}/metrics"), 30)

    escaped = tree.replace("\\", "\\\\").replace('"', '\\"')
    sizes_seen = series(scraped, "dirvek_folder_size_bytes")
    disk_seen = series(scraped, "dirvek_folder_size_on_disk_bytes")
    complete_seen = series(scraped, "dirvek_folder_complete")
    for folder in ["/www", "/www/static", "/logs", "/db"]:
        path = tree + folder
        labels = f'{{folder="{escaped}",path="{path}"}}'
        check(sizes_seen.get(labels) == length(path), f"{path}: length {sizes_seen.get(labels)}, find says {length(path)}")
        check(disk_seen.get(labels) == du(path), f"{path}: on disk {disk_seen.get(labels)}, du says {du(path)}")
        check(complete_seen.get(labels) == 1, f"{path}: complete {complete_seen.get(labels)}")
    # The base leaves the cache out, as asked.
    base = f'{{folder="{escaped}",path="{escaped}"}}'
    check(sizes_seen.get(base) == length(tree) - sizes["cache/big"], f"the base's length {sizes_seen.get(base)}")
    check(not any("/cache" in labels for labels in sizes_seen), "the folder left out has a series")
    odd = f'{{folder="{escaped}",path="{escaped}/odd \\"name\\" \\\\ here"}}'
    check(odd in sizes_seen, f"no series {odd} in {list(sizes_seen)}")
    check(f'{{folder="{escaped}",path="{escaped}/two\\nlines"}}' in complete_seen, "the name with a line break")
    check(f'{{folder="{escaped}",path="{escaped}/caf\ufffdE9"}}' in complete_seen, "the name that is not UTF-8")
    check(series(scraped, "node_textfile_scrape_error").get("") in (None, 0.0)
          and "node_textfile_scrape_error 0" in scraped, "node_exporter could not read the file")
    ended = series(scraped, "dirvek_report_end_time_seconds").get(f'{{folder="{escaped}"}}')
    check(ended is not None and abs(ended - time.time()) < 120, f"end time {ended}")
    check(f'{{folder="{escaped}"}}' in series(scraped, "dirvek_report_duration_seconds"), "no duration")
    check(series(scraped, "dirvek_report_unreadable_folders").get(f'{{folder="{escaped}"}}') == 0, "unreadable")

    # Prometheus scrapes node_exporter every second; the largest folders come
    # back from its query API.
    prometheus_port = free_port()
    config = os.path.join(work, "prometheus.yml")
    with open(config, "w") as f:
        f.write("global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\nscrape_configs:\n"
                f"  - job_name: node\n    static_configs:\n      - targets: ['127.0.0.1:{node_port}']\n")
    prometheus_log = open(os.path.join(work, "prometheus.log"), "wb")
    start([PROMETHEUS, f"--config.file={config}", f"--storage.tsdb.path={os.path.join(work, 'data')}",
           f"--web.listen-address=127.0.0.1:{prometheus_port}"], prometheus_log)
    query = urllib.parse.quote('topk(3, dirvek_folder_size_on_disk_bytes{path!="' + escaped + '"})')

    def largest():
        answer = json.loads(get(f"http://127.0.0.1:{prometheus_port}/api/v1/query?query={query}"))
        return answer["data"]["result"] if answer.get("status") == "success" else None

    result = wait_for("Prometheus", largest, 90)
    top = sorted(((int(float(r["value"][1])), r["metric"]["path"]) for r in result), reverse=True)
    print("topk(3) of the folders below the base on disk:", top)
    check([path for _, path in top][:1] == [tree + "/db"], f"the largest folder is {top[:1]}")
    check(all(size == du(path) for size, path in top), "Prometheus's values are not du's")
finally:
    stop_all()
    subprocess.run(["chmod", "-R", "u+rwx", work])
    shutil.rmtree(work, ignore_errors=True)

if failures:
    print(f"{len(failures)} checks failed")
    sys.exit(1)
print("all checks passed")
