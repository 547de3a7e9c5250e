"""What every browser engine's driver shares: its processes in a session of
their own, killed at the end (also when a test fails or the run is cut
short), its profile in a temporary folder, waiting on the page, and the calls
made of the others (typing, a tap)."""
import atexit
import ctypes
import os
import queue
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time


# Looked up before any fork: the child of a threaded process should only call it.
try:
    _prctl = ctypes.CDLL(None).prctl
except (OSError, AttributeError):
    _prctl = None  # not Linux: the atexit kill alone


def _die_with_parent():
    if _prctl:
        _prctl(1, int(signal.SIGKILL))  # PR_SET_PDEATHSIG


class Engine:
    """One browser; the subclass starts it and speaks its protocol."""

    name = "?"
    # What the engine's driver cannot do, as short phrases the tests name in their output.
    lacks = frozenset()

    def __init__(self, profile, prefix):
        """A fresh profile, or the one an earlier browser left (it is then not removed)."""
        self.keep_profile = profile is not None
        self.profile = profile or tempfile.mkdtemp(prefix=prefix)
        self.processes = []
        self.drains = []
        self.events = queue.Queue()
        self.urls = []
        atexit.register(self._end_groups)

    def start(self, command, env=None, stdout=subprocess.DEVNULL):
        """A process of the browser's in a session of its own, so that ending it reaches
        every process it starts, and killed with the test even when the test is killed
        (a timeout's kill runs no atexit); its standard error as a pipe of lines."""
        process = subprocess.Popen(command, stdout=stdout, stderr=subprocess.PIPE, text=True,
                                   start_new_session=True, env=env, preexec_fn=_die_with_parent)
        self.processes.append(process)
        return process

    def drain(self, pipe):
        """Reads the rest of a pipe in the background, so that the process never blocks on it."""
        thread = threading.Thread(target=lambda: [None for _ in pipe], daemon=True)
        thread.start()
        self.drains.append(thread)

    def _end_groups(self):
        for process in reversed(self.processes):
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass

    def note(self, what):
        """Says in the test's output what this engine's run leaves out."""
        print("  (%s: %s)" % (self.name, what), file=sys.stderr, flush=True)

    def wait_for(self, expression, what, limit=60):
        """Waits until expression is true on the page, polling; fails after limit seconds."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            try:
                if self.evaluate(expression):
                    return
            except RuntimeError:
                pass
            time.sleep(0.05)
        raise AssertionError("waited %d s for %s" % (limit, what))

    def type(self, text):
        for ch in text:
            self.key(ch)

    def tap(self, x, y):
        self.touch_start(x, y)
        self.touch_end()

    def end(self, kill=False):
        """Ends the processes, the last started first (politely unless kill)."""
        if not kill:
            for process in reversed(self.processes):
                process.terminate()
                try:
                    process.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    pass
        self._end_groups()
        for process in self.processes:
            process.wait()
        atexit.unregister(self._end_groups)
        for thread in self.drains:
            thread.join(timeout=30)
        for process in self.processes:
            if process.stderr:
                process.stderr.close()

    def close(self, kill=False, keep_profile=False):
        """Ends the browser: politely, or at once as a crash or a power cut of the tab would."""
        try:
            self.disconnect(kill)
        finally:
            self.end(kill)
            if not (keep_profile or self.keep_profile):
                shutil.rmtree(self.profile, ignore_errors=True)
