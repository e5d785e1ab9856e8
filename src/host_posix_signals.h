// Signals while the program holds a terminal: the one handler records each signal by its kind
// and does nothing else; the terminal's write loop looks at what was recorded where it knows
// what the screen shows and acts on it there, with the default actions taken here. Also the
// wait for a descriptor, which a recorded signal of the kinds the caller names ends.
#ifndef PAIBAN_SRC_HOST_POSIX_SIGNALS_H
#define PAIBAN_SRC_HOST_POSIX_SIGNALS_H

#include <cstdint>

// The kinds of signal the handler records, as bits of a set.
using SignalKinds = unsigned;
constexpr SignalKinds kEndingSignal = 1U << 0;  // a signal that ends the program
// Ctrl-Z, a stop from elsewhere, or the terminal's refusal of a read or a write from the
// background (SIGTTIN, SIGTTOU): all stop the program alike.
constexpr SignalKinds kStopSignal = 1U << 1;
constexpr SignalKinds kContinueSignal = 1U << 2;  // SIGCONT: the program was stopped and goes on
constexpr SignalKinds kResizeSignal = 1U << 3;    // SIGWINCH: the terminal has another size
constexpr SignalKinds kAnySignal = (1U << 4) - 1;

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

// Returns a recorded stop and forgets it; or 0.
int take_recorded_stop();

// The recorded stop waits until what is being written is whole: it no longer ends a wait or a
// write (a stop recorded after this does), and is still taken by take_recorded_stop, or by its
// default action once the handler is removed.
void put_off_recorded_stop();

// Returns whether SIGCONT was recorded, and forgets it.
bool take_recorded_continue();

// Returns whether SIGWINCH was recorded, and forgets it.
bool take_recorded_resize();

// Holds SIGTTOU back, and lets it in again: while it is held, the terminal takes a change of
// its settings from the background, as it takes a shell's, instead of refusing it with SIGTTOU
// to the program's group. One sent meanwhile waits and is recorded once let in.
void hold_back_ttou();
void let_in_ttou();

// Ends the process by the signal's default action.
[[noreturn]] void end_by(int signal_number);

// Stops the process as the signal's default action would, and returns once it is continued.
void stop_by(int signal_number);

// Returns the time in milliseconds on a clock that only goes forward.
std::int64_t now_ms();

// What ends a wait (and a write that waits) before it is done: a recorded signal of the kinds
// given, or the deadline on now_ms's clock; kNoDeadline for none.
constexpr std::int64_t kNoDeadline = INT64_MAX;

struct Until {
    SignalKinds signals;
    std::int64_t deadline;
};

// As long as it takes, unless a signal of the kinds given is recorded.
constexpr Until until_signalled(SignalKinds kinds) { return {kinds, kNoDeadline}; }

// Returns whether a wait until then is over: a signal of its kinds is recorded, or its
// deadline has passed.
bool is_over(const Until& until);

enum class Wait { ready, over, failed };

// Waits until fd is ready for events or the wait is over (until), also by a signal that came
// just before it. found, when given, receives poll's revents.
Wait wait_for(int fd, short events, const Until& until, short* found = nullptr);

#endif  // PAIBAN_SRC_HOST_POSIX_SIGNALS_H
