"""zel.dask on a distributed cluster: a scheduler and three workers, each in a network namespace
of its own, joined by a bridge in a namespace of its own (whose empty firewall forwards what the
machine's might drop), on private addresses that exist only inside this machine. The client is
this process, on a veth pair of its own. Everything made is removed however the test ends."""

import ipaddress
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import pandas

import zel
import zel.dask

ZEL_CSV = os.environ.get("ZEL_CSV", "zel-csv")
PORT = 8786
WAIT = 60  # seconds for the cluster to come up, and for each computation

LAYOUT = """name,first,last,type,decimals,format
id,1,7,integer,,
name,8,27,text,,
amount,28,37,decimal,2,
day,38,45,date,,YYYYMMDD
"""


def records(count, bad_at=None):
    lines = []
    for k in range(1, count + 1):
        amount = "000012x45" if k == bad_at else f"{(k * 7919) % 10**9 - 5 * 10**8:+010d}"
        name = f"Name {k % 97} \"{k % 13}\", {k % 7}" if k % 11 else ""
        day = f"20{k % 30:02d}{k % 12 + 1:02d}{k % 28 + 1:02d}"
        lines.append(f"{k:07d}{name:<20.20}{amount[-10:]:>10}{day}\n")
    return "".join(lines).encode()


def ip(*words, check=True):
    return subprocess.run(["ip", *words], stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, check=check, timeout=WAIT)


def free_subnet(tag):
    """A /24 of 10.0.0.0/8 that no route of this machine's reaches but its default one, so
    that the bridge's addresses shadow none of its networks; as "10.X.Y"."""
    routes = ip("-4", "route", "show", "table", "all").stdout.split("\n")
    taken = []
    for route in routes:
        words = route.split()
        if words and words[0] not in ("default", "broadcast", "local", "unreachable"):
            try:
                taken.append(ipaddress.ip_network(words[0], strict=False))
            except ValueError:
                pass
    for step in range(12_500):
        number = (tag + step * 7) % 12_500
        subnet = f"10.{200 + number % 50}.{number // 50}"
        network = ipaddress.ip_network(f"{subnet}.0/24")
        if not any(network.overlaps(route) for route in taken):
            return subnet
    raise RuntimeError("every 10.200.0.0/24 to 10.249.249.0/24 is a network of this machine")


class Cluster:
    """Namespaces, links and processes, each made only after the one before."""

    def __init__(self):
        tag = os.getpid() % 10_000
        self.prefix = f"zel{tag}"
        self.subnet = free_subnet(tag)
        self.switch = f"{self.prefix}-sw"
        self.spaces = [f"{self.prefix}-{role}" for role in ("s", "w1", "w2", "w3")]
        self.made_spaces = []
        self.host_link = None
        self.processes = []
        self.logs = tempfile.TemporaryDirectory()

    def address(self, index):
        return f"{self.subnet}.{10 + index}"

    def link(self, index, space):
        """A veth pair from the bridge to space (None: this namespace), at address index."""
        outer, inner = f"{self.prefix}b{index}", f"{self.prefix}n{index}"
        ip("link", "add", "name", outer, "type", "veth", "peer", "name", inner)
        ip("link", "set", outer, "netns", self.switch)
        if space is None:
            self.host_link = inner
            run_in = []
        else:
            ip("link", "set", inner, "netns", space)
            run_in = ["-n", space]
        ip("-n", self.switch, "link", "set", outer, "master", "zelbr", "up")
        ip(*run_in, "addr", "add", f"{self.address(index)}/24", "dev", inner)
        ip(*run_in, "link", "set", inner, "up")
        if space is not None:
            ip("-n", space, "link", "set", "lo", "up")

    def start(self, package_dir):
        for space in [self.switch, *self.spaces]:
            ip("netns", "add", space)
            self.made_spaces.append(space)
        ip("-n", self.switch, "link", "add", "name", "zelbr", "type", "bridge")
        ip("-n", self.switch, "link", "set", "zelbr", "up")
        self.link(0, None)
        for index, space in enumerate(self.spaces, start=1):
            self.link(index, space)
        environment = dict(os.environ, PYTHONPATH=package_dir, DASK_DISTRIBUTED__WORKER__DAEMON="False")
        scheduler = f"tcp://{self.address(1)}:{PORT}"
        commands = [[self.spaces[0], "-m", "distributed.cli.dask_scheduler", "--host",
                     self.address(1), "--port", str(PORT), "--no-dashboard"]]
        for index, space in enumerate(self.spaces[1:], start=2):
            commands.append([space, "-m", "distributed.cli.dask_worker", scheduler, "--host",
                             self.address(index), "--nthreads", "1", "--no-nanny",
                             "--no-dashboard", "--memory-limit", "0"])
        for space, *arguments in commands:
            log = open(os.path.join(self.logs.name, f"{space}.log"), "wb")
            self.processes.append(subprocess.Popen(
                ["ip", "netns", "exec", space, sys.executable, *arguments],
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, env=environment,
                cwd=self.logs.name))
            log.close()
        return scheduler

    def logs_text(self):
        text = []
        for name in sorted(os.listdir(self.logs.name)):
            with open(os.path.join(self.logs.name, name), errors="replace") as file:
                text.append(f"--- {name}\n{file.read()[-3000:]}")
        return "\n".join(text)

    def stop(self):
        for process in self.processes:
            process.terminate()
        for process in self.processes:
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        if self.host_link:
            ip("link", "del", self.host_link, check=False)
        for space in reversed(self.made_spaces):
            ip("netns", "del", space, check=False)
        self.logs.cleanup()


def namespaces_refused():
    """Why network namespaces cannot be made here, or None where they can."""
    if shutil.which("ip") is None:
        return "no ip command (Debian package iproute2)"
    if os.geteuid() != 0:
        return "network namespaces need root"
    name = f"zel{os.getpid() % 10_000}-probe"
    made = ip("netns", "add", name, check=False)
    if made.returncode != 0:
        return f"ip netns add fails: {made.stderr.strip()}"
    ip("netns", "del", name, check=False)
    return None


class DaskCluster(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        refused = namespaces_refused()
        if refused:
            raise unittest.SkipTest(refused)
        import distributed  # pylint: disable=import-outside-toplevel

        cls.folder = tempfile.TemporaryDirectory()
        cls.cluster = Cluster()
        try:
            address = cls.cluster.start(os.environ["PYTHONPATH"])
            cls.client = distributed.Client(address, timeout=WAIT)
            cls.client.wait_for_workers(3, timeout=WAIT)
        except BaseException as failure:
            logs = cls.cluster.logs_text()
            cls.cluster.stop()
            cls.folder.cleanup()
            told = getattr(failure, "stderr", "") or ""
            raise RuntimeError(f"the cluster did not start: {failure} {told}\n{logs}") from None
        cls.layout = os.path.join(cls.folder.name, "layout.csv")
        with open(cls.layout, "w", encoding="utf-8") as file:
            file.write(LAYOUT)

    @classmethod
    def tearDownClass(cls):
        try:
            cls.client.close(timeout=WAIT)
        finally:
            cls.cluster.stop()
            cls.folder.cleanup()

    def data_file(self, name, content):
        path = os.path.join(self.folder.name, name)
        with open(path, "wb") as file:
            file.write(content)
        return path

    def test_partitions_on_three_workers_make_one_runs_values_and_bytes(self):
        import distributed  # pylint: disable=import-outside-toplevel

        path = self.data_file("good.dat", records(20_000))
        # 45 bytes a record: ranges of 37 KiB cut records at every boundary.
        blocksize = 37 * 1024
        frame = zel.dask.read_fixed(self.layout, path, blocksize=blocksize)
        self.assertGreater(frame.npartitions, 20)
        self.assertEqual(list(frame.dtypes), list(zel.read_fixed(self.layout, b"").dtypes))
        computed = frame.compute(timeout=WAIT)
        expected = zel.read_fixed(self.layout, path)
        pandas.testing.assert_frame_equal(computed.reset_index(drop=True), expected)

        size = os.path.getsize(path)
        ranges = [(start, min(start + blocksize, size)) for start in range(0, size, blocksize)]

        layout = self.layout

        def convert(piece):
            import distributed  # pylint: disable=import-outside-toplevel
            start, end = piece
            return (distributed.get_worker().address,
                    zel.to_csv(layout, path, byte_range=(start, end), header=start == 0))

        futures = self.client.map(convert, ranges, pure=False)
        distributed.wait(futures, timeout=WAIT)
        done = self.client.gather(futures)
        self.assertEqual(len({worker for worker, _ in done}), 3)
        one_run = subprocess.run([ZEL_CSV, self.layout, path], capture_output=True, check=True,
                                 stdin=subprocess.DEVNULL, timeout=WAIT).stdout
        self.assertEqual(b"".join(csv for _, csv in done), one_run)

    def test_a_bad_value_on_a_worker_raises_its_message(self):
        path = self.data_file("bad.dat", records(5_000, bad_at=4_900))
        frame = zel.dask.read_fixed(self.layout, path, blocksize="20KiB")
        with self.assertRaises(zel.DataError) as raised:
            frame.compute(timeout=WAIT)
        self.assertEqual(raised.exception.record, 4_900)
        self.assertIn('field amount (columns 28-37): " 000012x45"', raised.exception.message)


if __name__ == "__main__":
    unittest.main()
