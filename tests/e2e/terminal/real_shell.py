"""Real shells at a pseudo-terminal, for the cases the tests' own shell (run_shell) cannot
stand in for: what each shell writes where the cursor stands after a stop, the settings it
keeps, and keys that the terminal driver turns into signals and flushes.

A shell runs as the terminal's session leader, interactive and with job control, with no rc
file; the program is typed at its prompt, and keys are typed into the master, as a terminal
emulator does. Every process of the session is ended at the test's cleanup, and each one dies
with the test where Linux has the means."""
import fcntl
import os
import re
import select
import shutil
import signal
import struct
import tempfile
import termios
import time

import harness

# Each shell as a user starts it by hand, without its rc files (mksh reads none without ENV
# and a ~/.mkshrc, and HOME is an empty folder).
SHELLS = {
    "dash": ["dash", "-i"],
    "mksh": ["mksh", "-i"],
    "zsh": ["zsh", "-f", "-i"],
    "bash": ["bash", "--norc", "--noprofile", "-i"],
}
# The sequences a shell writes of its own: bracketed paste on and off (bash, zsh), zsh's
# attributes and moves around its prompt.
SHELL_SEQUENCE = re.compile(rb"\x1b(\[\?2004[hl]|\[[0-9;]*m|\[K|\[J|\[\d*[ABCDG])")
# zsh's own resets before its prompt: the mark of a last line without a line end (PROMPT_SP),
# in reverse video, and its attributes off.
ZSH_RESETS = re.compile(
    rb"\x1b\[1m\x1b\[7m[%#]\x1b\[27m\x1b\[1m\x1b\[0m|\x1b\[0m\x1b\[27m\x1b\[24m")


class Shell:
    """A real shell on a pseudo-terminal of rows by columns, started in a folder of its own
    that holds the program (./paiban) and the answers' file (answers)."""

    def __init__(self, test, name, answers="every_day_for_everyone", rows=40, columns=80):
        self.test = test
        if not shutil.which(SHELLS[name][0]):
            test.fail("%s is not installed (Debian: %s), which .ci/run installs" % (name, name))
        self.home = tempfile.mkdtemp(prefix="paiban-shell-")
        test.addCleanup(shutil.rmtree, self.home, True)
        os.symlink(os.path.abspath(harness.PROGRAM), os.path.join(self.home, "paiban"))
        shutil.copy(harness.case_path(answers), os.path.join(self.home, "answers"))
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        env = harness.environment(HOME=self.home, PS1="$ ", HISTFILE="/dev/null")
        test_pid = os.getpid()
        pid = os.fork()
        if pid == 0:
            try:
                harness.die_with_parent(test_pid)
                os.close(master)
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                os.close(slave)
                os.chdir(self.home)
                for number in (signal.SIGPIPE, signal.SIGXFSZ, signal.SIGINT, signal.SIGQUIT):
                    signal.signal(number, signal.SIG_DFL)
                os.execvpe(SHELLS[name][0], SHELLS[name], env)
            finally:
                os._exit(127)
        self.slave_name = os.ttyname(slave)
        os.close(slave)
        self.pid, self.master = pid, master
        self.output = b""
        self.marks = 0
        test.addCleanup(self.close)
        # mksh makes root's prompt "# " whatever PS1 says: each shell is given it once more.
        self.type("PS1='$ '\r")
        self.sync()

    def type(self, text):
        os.write(self.master, text.encode() if isinstance(text, str) else text)

    def read(self, limit=65536, timeout=0.0):
        """Reads what is there, at most limit bytes; False once nothing holds the terminal."""
        if not select.select([self.master], [], [], timeout)[0]:
            return True
        try:
            data = os.read(self.master, limit)
        except OSError:
            return False
        self.output += data
        return bool(data)

    def read_until(self, done, what, timeout=10.0, limit=65536, pause=0.0):
        """Reads, limit bytes at a time with a pause after each, until done() holds."""
        deadline = time.monotonic() + timeout
        while not done():
            if time.monotonic() > deadline:
                raise AssertionError("%s did not come: %r" % (what, self.output[-300:]))
            self.read(limit, 0.01)
            if pause:
                time.sleep(pause)

    def sync(self, timeout=10.0):
        """Types a command that marks the output and reads until its mark and the prompt
        after it: the shell has done all it was told, and waits at its prompt."""
        self.marks += 1
        # The mark (its echo reads mark'' N), what the shell says of its jobs, and the prompt.
        mark = re.compile(rb"mark %d\r\n[^$]*\$ " % self.marks)
        self.type("echo mark'' %d\r" % self.marks)
        self.read_until(lambda: mark.search(self.output), "the shell's prompt", timeout)
        return mark.search(self.output).end()

    def settings(self):
        """The terminal's settings as stty shows them to a command the shell starts."""
        start = len(self.output)
        self.type("echo tty $(stty -g)\r")
        self.read_until(lambda: re.search(rb"[\r\n]tty ([0-9a-f:]+)\r\n", self.output[start:]),
                        "the settings")
        settings = re.search(rb"[\r\n]tty ([0-9a-f:]+)\r\n", self.output[start:]).group(1)
        self.sync()
        return settings

    def output_modes(self):
        """The terminal's output modes as they are now, whoever holds it."""
        fd = os.open(self.slave_name, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            return termios.tcgetattr(fd)[1]
        finally:
            os.close(fd)

    def program_pid(self, timeout=10.0):
        """The program started at the prompt, found among the session's processes."""
        deadline = time.monotonic() + timeout
        while True:
            for pid in self.session_pids():
                try:
                    with open("/proc/%d/comm" % pid) as comm:
                        if comm.read().strip() == "paiban":
                            return pid
                except OSError:
                    pass
            if time.monotonic() > deadline:
                raise AssertionError("the program did not start")
            self.read(timeout=0.01)

    def session_pids(self):
        pids = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open("/proc/%s/stat" % entry) as stat:
                        fields = stat.read().rsplit(")", 1)[1].split()
                except OSError:
                    continue
                if int(fields[3]) == self.pid and int(entry) != self.pid:
                    pids.append(int(entry))
        return pids

    def close(self):
        # Every process of the session, the shell's jobs in their own groups too.
        for pid in self.session_pids() + [self.pid]:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        os.close(self.master)


def state(pid):
    """The process's state as ps shows it (T stopped, S asleep), or gone."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return "gone"


def wait_blocked(pid, timeout=10.0):
    """Waits until the process sleeps in the kernel, and stays so for a while."""
    deadline = time.monotonic() + timeout
    asleep = 0
    while asleep < 5:
        if time.monotonic() > deadline:
            raise AssertionError("the program did not come to wait: %s" % state(pid))
        asleep = asleep + 1 if state(pid) == "S" else 0
        time.sleep(0.02)
