// Linked into a copy of paiban.exe (paiban-stand-ins.exe): before main, it points some of the
// program's imports from kernel32.dll at stand-ins that behave as Windows does where wine
// does not, so that the tests see the program at those moments. PAIBAN_STAND_IN names one:
//
//   console-takes-five     WriteConsoleW writes at most five characters per call, as a
//                          console may take part of a write.
//   windows-ctrl-c         Ctrl-C ends a console read at once, with no bytes, and the
//                          program's handler runs a moment later on its own thread, as on
//                          Windows (wine runs the handler and leaves the read waiting).
//   windows-ctrl-z         a console read of a line that starts with Ctrl-Z gives no bytes,
//                          as on Windows (wine gives the Ctrl-Z and the line end).
//   russian-descriptions   the system describes every error in Russian, with a blank before
//                          its line end, as a Russian Windows may.
//   no-code-page-936       MultiByteToWideChar cannot convert from code page 936, as where
//                          the system lacks it (the console's own conversion is left alone).
//
// Without PAIBAN_STAND_IN the copy is paiban.exe.
#include <windows.h>

#include <cstring>
#include <cwchar>

namespace {

// Points the main module's import of function from kernel32.dll at replacement; returns
// the function it called before, or nullptr when the module does not import it.
void* replace_import(const char* function, void* replacement)
{
    auto* base = reinterpret_cast<unsigned char*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         library->Name != 0; ++library) {
        if (_stricmp(reinterpret_cast<const char*>(base + library->Name), "kernel32.dll") != 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(name->Name), function) != 0) continue;
            DWORD protection = 0;
            VirtualProtect(&addresses->u1.Function, sizeof addresses->u1.Function, PAGE_READWRITE,
                           &protection);
            void* previous = reinterpret_cast<void*>(addresses->u1.Function);
            addresses->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&addresses->u1.Function, sizeof addresses->u1.Function, protection,
                           &protection);
            return previous;
        }
    }
    return nullptr;
}

// console-takes-five

using WriteConsoleWFunction = BOOL(WINAPI*)(HANDLE, const void*, DWORD, DWORD*, void*);
WriteConsoleWFunction real_write_console;

BOOL WINAPI write_five_characters(HANDLE console, const void* characters, DWORD count,
                                  DWORD* written, void* reserved)
{
    return real_write_console(console, characters, count < 5 ? count : 5, written, reserved);
}

// windows-ctrl-c

using ReadFileFunction = BOOL(WINAPI*)(HANDLE, void*, DWORD, DWORD*, OVERLAPPED*);
using SetConsoleCtrlHandlerFunction = BOOL(WINAPI*)(PHANDLER_ROUTINE, BOOL);
ReadFileFunction real_read_file;
SetConsoleCtrlHandlerFunction real_set_console_ctrl_handler;
PHANDLER_ROUTINE program_handler;
HANDLE ctrl_c_came;  // set once the console has sent Ctrl-C

// Windows starts the thread that runs the handlers only after the read has returned.
BOOL WINAPI handle_later(DWORD event)
{
    SetEvent(ctrl_c_came);
    Sleep(200);
    return program_handler(event);
}

BOOL WINAPI take_handler(PHANDLER_ROUTINE handler, BOOL add)
{
    if (handler == nullptr || !add) return real_set_console_ctrl_handler(handler, add);
    program_handler = handler;
    return real_set_console_ctrl_handler(handle_later, add);
}

// Whether the console's input holds a whole line, which a read in line mode returns.
bool line_typed(HANDLE console)
{
    INPUT_RECORD records[256];
    DWORD count = 0;
    if (!PeekConsoleInputW(console, records, 256, &count)) return true;
    for (DWORD i = 0; i < count; ++i)
        if (records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown &&
            records[i].Event.KeyEvent.uChar.UnicodeChar == L'\r')
            return true;
    return false;
}

// A console read waits for a line, or ends with nothing read when Ctrl-C comes.
BOOL WINAPI read_until_ctrl_c(HANDLE handle, void* buffer, DWORD wanted, DWORD* got,
                              OVERLAPPED* overlapped)
{
    DWORD mode = 0;
    if (!GetConsoleMode(handle, &mode)) return real_read_file(handle, buffer, wanted, got, overlapped);
    while (!line_typed(handle)) {
        if (WaitForSingleObject(ctrl_c_came, 10) == WAIT_OBJECT_0) {
            *got = 0;
            return TRUE;
        }
    }
    return real_read_file(handle, buffer, wanted, got, overlapped);
}

// windows-ctrl-z

BOOL WINAPI read_ctrl_z_as_nothing(HANDLE handle, void* buffer, DWORD wanted, DWORD* got,
                                   OVERLAPPED* overlapped)
{
    const BOOL read = real_read_file(handle, buffer, wanted, got, overlapped);
    DWORD mode = 0;
    if (read && *got > 0 && static_cast<const char*>(buffer)[0] == 0x1a &&
        GetConsoleMode(handle, &mode))
        *got = 0;
    return read;
}

// russian-descriptions

DWORD WINAPI describe_in_russian(DWORD, const void*, DWORD, DWORD, wchar_t* out, DWORD size,
                                 va_list*)
{
    constexpr wchar_t kDescription[] = L"Диск заполнен. \r\n";
    const DWORD length = static_cast<DWORD>(std::wcslen(kDescription));
    if (size <= length) return 0;
    std::wmemcpy(out, kDescription, length + 1);
    return length;
}

// no-code-page-936

using MultiByteToWideCharFunction = int(WINAPI*)(UINT, DWORD, const char*, int, wchar_t*, int);
MultiByteToWideCharFunction real_multi_byte_to_wide_char;

int WINAPI convert_without_936(UINT code_page, DWORD flags, const char* bytes, int size,
                               wchar_t* wide, int wide_size)
{
    if (code_page == 936) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return real_multi_byte_to_wide_char(code_page, flags, bytes, size, wide, wide_size);
}

bool stand_in_is(const char* name)
{
    char wanted[64] = "";
    const DWORD length = GetEnvironmentVariableA("PAIBAN_STAND_IN", wanted, sizeof wanted);
    return length > 0 && length < sizeof wanted && std::strcmp(wanted, name) == 0;
}

// Before main, and before the program looks at its streams.
const bool kStandInsTaken = [] {
    if (stand_in_is("console-takes-five")) {
        real_write_console = reinterpret_cast<WriteConsoleWFunction>(
            replace_import("WriteConsoleW", reinterpret_cast<void*>(write_five_characters)));
    } else if (stand_in_is("windows-ctrl-c")) {
        ctrl_c_came = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        real_read_file = reinterpret_cast<ReadFileFunction>(
            replace_import("ReadFile", reinterpret_cast<void*>(read_until_ctrl_c)));
        real_set_console_ctrl_handler = reinterpret_cast<SetConsoleCtrlHandlerFunction>(
            replace_import("SetConsoleCtrlHandler", reinterpret_cast<void*>(take_handler)));
    } else if (stand_in_is("windows-ctrl-z")) {
        real_read_file = reinterpret_cast<ReadFileFunction>(
            replace_import("ReadFile", reinterpret_cast<void*>(read_ctrl_z_as_nothing)));
    } else if (stand_in_is("russian-descriptions")) {
        (void)replace_import("FormatMessageW", reinterpret_cast<void*>(describe_in_russian));
    } else if (stand_in_is("no-code-page-936")) {
        real_multi_byte_to_wide_char = reinterpret_cast<MultiByteToWideCharFunction>(
            replace_import("MultiByteToWideChar", reinterpret_cast<void*>(convert_without_936)));
    }
    return true;
}();

}  // namespace
