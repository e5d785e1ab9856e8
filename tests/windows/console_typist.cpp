// Types at paiban.exe through the console itself, as a person at the keyboard does, where a
// terminal multiplexer's keys cannot reach: key events written into the console's input
// with WriteConsoleInputW (Ctrl-Z among them, as a character), and Ctrl-C as the console
// sends it to every program attached to it. Run in a console:
//
//   console-typist PAIBAN_EXE RESULT_FILE KEYS...
//
// Starts paiban.exe on the console, then goes through KEYS: "wait:TEXT" waits until the
// console shows TEXT, "ctrl-c" sends Ctrl-C, and anything else is typed as it stands, with
// "^Z" for Ctrl-Z and "|" for Enter. Once paiban.exe has ended, RESULT_FILE gets its exit
// status and the cursor's column on the first line ("status N column X") and then the
// console's rows up to the cursor's, in UTF-8. The console keeps 4,000 rows, so that a long
// report can be read back whole.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s failed: error %lu\n", what, GetLastError());
    std::exit(2);
}

std::string utf8_of_utf16(const std::wstring& wide)
{
    std::string utf8(wide.size() * 4, '\0');
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           utf8.data(), static_cast<int>(utf8.size()), nullptr,
                                           nullptr);
    utf8.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return utf8;
}

HANDLE open_screen()
{
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    if (screen == INVALID_HANDLE_VALUE) fail("opening the console");
    return screen;
}

void keep_rows(SHORT rows)
{
    HANDLE screen = open_screen();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info) ||
        !SetConsoleScreenBufferSize(screen, COORD{info.dwSize.X, rows}))
        fail("sizing the console");
    CloseHandle(screen);
}

COORD cursor()
{
    HANDLE screen = open_screen();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info)) fail("reading the console");
    CloseHandle(screen);
    return info.dwCursorPosition;
}

// The console's rows from the top of its buffer to the cursor's, without trailing spaces.
std::vector<std::wstring> console_rows()
{
    HANDLE screen = open_screen();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info)) fail("reading the console");
    std::vector<std::wstring> rows;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        (void)ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()),
                                          COORD{0, y}, &read);
        row.resize(read);
        while (!row.empty() && row.back() == L' ') row.pop_back();
        rows.push_back(row);
    }
    CloseHandle(screen);
    return rows;
}

void wait_for_text(const std::wstring& text)
{
    for (int tries = 0; tries < 300; ++tries) {
        for (const std::wstring& row : console_rows())
            if (row.find(text) != std::wstring::npos) return;
        Sleep(50);
    }
    std::fprintf(stderr, "the console never showed the awaited text\n");
    std::exit(2);
}

INPUT_RECORD key(wchar_t character, WORD virtual_key, DWORD control, BOOL down)
{
    INPUT_RECORD record = {};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    record.Event.KeyEvent.dwControlKeyState = control;
    return record;
}

void type(const std::wstring& keys)
{
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::vector<INPUT_RECORD> records;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        wchar_t c = keys[i];
        WORD virtual_key = static_cast<WORD>(c >= L'0' && c <= L'9' ? c : 0);
        DWORD control = 0;
        if (c == L'|') {
            c = L'\r';
            virtual_key = VK_RETURN;
        } else if (c == L'^' && i + 1 < keys.size() && keys[i + 1] == L'Z') {
            c = 0x1a;
            virtual_key = 'Z';
            control = LEFT_CTRL_PRESSED;
            ++i;
        }
        records.push_back(key(c, virtual_key, control, TRUE));
        records.push_back(key(c, virtual_key, control, FALSE));
    }
    DWORD written = 0;
    if (!WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written))
        fail("WriteConsoleInputW");
}

// The typist stays through the Ctrl-C it sends.
BOOL WINAPI outlive_ctrl_c(DWORD) { return TRUE; }

}  // namespace

int main()
{
    // The arguments as wide characters: the awaited texts are Chinese, which the ANSI code
    // page may not hold.
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 3) {
        std::fprintf(stderr, "usage: console-typist PAIBAN_EXE RESULT_FILE KEYS...\n");
        return 2;
    }
    SetConsoleCtrlHandler(outlive_ctrl_c, TRUE);
    keep_rows(4000);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child = {};
    std::wstring command = std::wstring(L"\"") + argv[1] + L"\"";
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &child))
        fail("starting paiban.exe");
    for (int i = 3; i < argc; ++i) {
        const std::wstring step = argv[i];
        if (step.rfind(L"wait:", 0) == 0)
            wait_for_text(step.substr(5));
        else if (step == L"ctrl-c")
            (void)GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        else
            type(step);
    }
    if (WaitForSingleObject(child.hProcess, 20000) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 3);
        fail("waiting for paiban.exe to end");
    }
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    std::string result =
        "status " + std::to_string(status) + " column " + std::to_string(cursor().X) + "\n";
    for (const std::wstring& row : console_rows()) result += utf8_of_utf16(row) + "\n";
    FILE* file = _wfopen(argv[2], L"wb");
    if (file == nullptr) fail("writing the result");
    std::fwrite(result.data(), 1, result.size(), file);
    std::fclose(file);
    return 0;
}
