#include "host_posix_signals.h"

#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "host_posix_wake.h"

namespace {

// Set by the one handler, which does nothing else; cleared where the program acts on them.
volatile sig_atomic_t ending_signal;    // a signal that ends the program
volatile sig_atomic_t stopping_signal;  // Ctrl-Z, a stop from elsewhere, or a refusal
volatile sig_atomic_t stop_put_off;     // ... which waits for the end of a write
volatile sig_atomic_t continued;        // SIGCONT: the program was stopped and goes on
volatile sig_atomic_t resized;          // SIGWINCH: the terminal has another width

sigset_t handled;  // the signals recorded while the handler is installed

void record_signal(int signal_number)
{
    if (signal_number == SIGTSTP || signal_number == SIGTTIN || signal_number == SIGTTOU) {
        stopping_signal = signal_number;
        stop_put_off = 0;
    }
    else if (signal_number == SIGCONT)
        continued = 1;
    else if (signal_number == SIGWINCH)
        resized = 1;
    else
        ending_signal = signal_number;
    wake_the_wait();
}

void set_action(int signal_number, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_mask = handled;
    // No SA_RESTART: a signal ends the system call it came in, so that it is acted on now.
    (void)sigaction(signal_number, &action, nullptr);
}

// The signals whose default action ends the process and that come from outside: the faults
// of the program's own instructions (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS,
// SIGABRT) cannot be acted on later, and SIGPIPE keeps its default, which ends a run whose
// reader has gone at once.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

constexpr int kJobControlSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH};

bool ignored_at_start(int signal_number)
{
    struct sigaction before = {};
    return sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN;
}

void handle_unless_ignored(int signal_number)
{
    if (!ignored_at_start(signal_number)) (void)sigaddset(&handled, signal_number);
}

// The real-time signals too, where the system has them: their default action ends the process.
void add_real_time_signals()
{
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        handle_unless_ignored(signal_number);
#endif
}

}  // namespace

void record_signals()
{
    (void)sigemptyset(&handled);
    for (int signal_number : kEndingSignals) handle_unless_ignored(signal_number);
    for (int signal_number : kJobControlSignals) handle_unless_ignored(signal_number);
    add_real_time_signals();
    if (!open_wake(handled)) {
        (void)sigemptyset(&handled);
        return;
    }
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        if (sigismember(&handled, signal_number) == 1) set_action(signal_number, record_signal);
}

void stop_recording_signals()
{
    // The handled signals are held back while the defaults come back, so that one arriving
    // on the way is neither lost nor recorded too late: it takes its default action once
    // they are let in again, as does one that was recorded and not acted on.
    sigset_t outside;
    (void)sigprocmask(SIG_BLOCK, &handled, &outside);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
        if (sigismember(&handled, signal_number) == 1) set_action(signal_number, SIG_DFL);
    close_wake();
    if (ending_signal != 0)
        (void)std::raise(ending_signal);
    else if (stopping_signal != 0)
        (void)std::raise(stopping_signal);
    ending_signal = 0;
    stopping_signal = 0;
    stop_put_off = 0;
    continued = 0;
    resized = 0;
    (void)sigemptyset(&handled);
    (void)sigprocmask(SIG_SETMASK, &outside, nullptr);
}

bool signal_recorded(SignalKinds kinds)
{
    return ((kinds & kEndingSignal) != 0 && ending_signal != 0) ||
           ((kinds & kStopSignal) != 0 && stopping_signal != 0 && stop_put_off == 0) ||
           ((kinds & kContinueSignal) != 0 && continued != 0) ||
           ((kinds & kResizeSignal) != 0 && resized != 0);
}

int recorded_ending_signal() { return ending_signal; }

// Each flag is cleared only where it was found set: a signal that comes between the look and
// the clearing is then taken with the one found, and never lost.
int take_recorded_stop()
{
    const int signal_number = stopping_signal;
    if (signal_number == 0) return 0;
    stopping_signal = 0;
    stop_put_off = 0;
    return signal_number;
}

void put_off_recorded_stop() { stop_put_off = 1; }

bool take_recorded_continue()
{
    if (continued == 0) return false;
    continued = 0;
    return true;
}

bool take_recorded_resize()
{
    if (resized == 0) return false;
    resized = 0;
    return true;
}

namespace {

sigset_t before_ttou_held;  // the signal mask hold_back_ttou found

}  // namespace

void hold_back_ttou()
{
    sigset_t ttou;
    (void)sigemptyset(&ttou);
    (void)sigaddset(&ttou, SIGTTOU);
    (void)sigprocmask(SIG_BLOCK, &ttou, &before_ttou_held);
}

void let_in_ttou() { (void)sigprocmask(SIG_SETMASK, &before_ttou_held, nullptr); }

void end_by(int signal_number)
{
    set_action(signal_number, SIG_DFL);
    sigset_t just_this;
    (void)sigemptyset(&just_this);
    (void)sigaddset(&just_this, signal_number);
    (void)sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    (void)std::raise(signal_number);
    std::_Exit(128 + signal_number);  // the default action ends the process before this
}

void stop_by(int signal_number)
{
    set_action(signal_number, SIG_DFL);
    (void)std::raise(signal_number);
    set_action(signal_number, record_signal);
    continued = 0;
}

std::int64_t now_ms()
{
    timespec now = {};
    (void)clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

namespace {

// What is left of the wait until the deadline, for poll: -1 where there is none.
int timeout_ms(std::int64_t deadline)
{
    if (deadline == kNoDeadline) return -1;
    const std::int64_t left = deadline - now_ms();
    return left <= 0 ? 0 : left > INT32_MAX ? INT32_MAX : static_cast<int>(left);
}

}  // namespace

bool is_over(const Until& until)
{
    return signal_recorded(until.signals) ||
           (until.deadline != kNoDeadline && now_ms() >= until.deadline);
}

Wait wait_for(int fd, short events, const Until& until, short* found)
{
    for (;;) {
        WakeWindow window;
        open_wake_window(window);
        if (is_over(until)) {
            close_wake_window(window);
            return Wait::over;
        }
        pollfd ready = {fd, events, 0};
        const int count = wait_in_wake_window(window, ready, timeout_ms(until.deadline));
        const int error = errno;
        close_wake_window(window);
        if (count > 0) {
            if (found != nullptr) *found = ready.revents;
            return Wait::ready;
        }
        // A timeout is looked at above; a signal of another kind is acted on later, where its
        // kind is looked at.
        if (count < 0 && error != EINTR) {
            errno = error;
            return Wait::failed;
        }
    }
}
