// Signals while the program holds a terminal. The one handler only records a signal where it
// arrives; the program looks at what was recorded where its output stands between two
// characters and acts on it there (host_posix_terminal.cpp), with the default action taken
// here. Also the wait for a descriptor, which a recorded signal ends.
#ifndef PAIBAN_SRC_HOST_POSIX_SIGNALS_H
#define PAIBAN_SRC_HOST_POSIX_SIGNALS_H

// Installs the handler for every signal that ends the program from outside, the job-control
// signals and SIGWINCH; one the program was started with ignored (a hang-up under nohup)
// stays ignored.
void record_signals();

// Gives every handled signal its default action back; a signal recorded and not acted on (an
// ending one first, else a stop), or one that arrives meanwhile, then takes that action.
void stop_recording_signals();

// Returns whether any signal was recorded and not yet acted on.
bool signal_recorded();

// Returns the recorded signal that ends the program, or 0.
int recorded_ending_signal();

// Returns a recorded Ctrl-Z, or a read or a write from the background, and forgets it; or 0.
int take_recorded_stop();

// Returns whether SIGCONT was recorded, and forgets it.
bool take_recorded_continue();

// Returns whether SIGWINCH was recorded, and forgets it.
bool take_recorded_resize();

// Ends the process by the signal's default action.
[[noreturn]] void end_by(int signal_number);

// Stops the process as the signal's default action would, and returns once it is continued.
void stop_by(int signal_number);

enum class Wait { ready, signalled, failed };

// Waits until fd is ready for events, as long as it takes. A recorded signal ends the wait,
// also one that came just before it. found, when given, receives poll's revents.
Wait wait_for(int fd, short events, short* found = nullptr);

#endif  // PAIBAN_SRC_HOST_POSIX_SIGNALS_H
