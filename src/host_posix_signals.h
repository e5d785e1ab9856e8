// Signals while the program holds a terminal: the one handler records each signal by its kind
// and does nothing else; the terminal's write loop looks at what was recorded where it knows
// what the screen shows and acts on it there, with the default actions taken here. Also the
// wait for a descriptor, which a recorded signal of the kinds the caller names ends.
#ifndef PAIBAN_SRC_HOST_POSIX_SIGNALS_H
#define PAIBAN_SRC_HOST_POSIX_SIGNALS_H

// The kinds of signal the handler records, as bits of a set.
using SignalKinds = unsigned;
constexpr SignalKinds kEndingSignal = 1U << 0;    // a signal that ends the program
constexpr SignalKinds kStopSignal = 1U << 1;      // Ctrl-Z, or a stop from elsewhere
constexpr SignalKinds kRefusedSignal = 1U << 2;   // the terminal refused a background read or write
constexpr SignalKinds kContinueSignal = 1U << 3;  // SIGCONT: the program was stopped and goes on
constexpr SignalKinds kResizeSignal = 1U << 4;    // SIGWINCH: the terminal has another size
constexpr SignalKinds kAnySignal = (1U << 5) - 1;

// Installs the handler for every signal that ends the program from outside, the job-control
// signals and SIGWINCH; one the program was started with ignored (a hang-up under nohup)
// stays ignored.
void record_signals();

// Gives every handled signal its default action back; a signal recorded and not acted on (an
// ending one first, else a stop), or one that arrives meanwhile, then takes that action.
void stop_recording_signals();

// Returns whether a signal of the kinds given was recorded and not yet acted on.
bool signal_recorded(SignalKinds kinds);

// Returns the recorded signal that ends the program, or 0.
int recorded_ending_signal();

// Returns a recorded stop (Ctrl-Z, or a refused read or write) and forgets it; or 0.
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

// Waits until fd is ready for events, as long as it takes. A recorded signal of the kinds
// given ends the wait, also one that came just before it. found, when given, receives poll's
// revents.
Wait wait_for(int fd, short events, SignalKinds ended_by, short* found = nullptr);

#endif  // PAIBAN_SRC_HOST_POSIX_SIGNALS_H
