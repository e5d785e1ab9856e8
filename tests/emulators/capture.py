#!/usr/bin/env python3
"""Runs a command with standard output (and error) on a pseudo-terminal of a given size and
writes every byte it sends there, read as fast as it comes, into a file.

Usage: capture.py ROWS COLUMNS OUT -- COMMAND [ARG...]
Standard input stays the caller's. The terminal driver's output processing is off, so that
the file holds the command's own bytes (no carriage return added before each line feed).
"""
import fcntl
import os
import struct
import sys
import termios


def main():
    rows, columns, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    command = sys.argv[sys.argv.index("--") + 1:]
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    attributes = termios.tcgetattr(slave)
    attributes[1] &= ~termios.OPOST
    termios.tcsetattr(slave, termios.TCSANOW, attributes)
    pid = os.fork()
    if pid == 0:
        os.close(master)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        os.dup2(slave, 1)
        os.dup2(slave, 2)
        os.close(slave)
        os.execvp(command[0], command)
    os.close(slave)
    with open(out, "wb") as sink:
        while True:
            try:
                data = os.read(master, 1 << 16)
            except OSError:  # EIO: the last holder of the terminal's other side closed it
                break
            if not data:
                break
            sink.write(data)
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status) & 0xFF)


if __name__ == "__main__":
    main()
