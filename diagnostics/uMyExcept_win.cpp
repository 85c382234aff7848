// The handler's hold on the program's exceptions under Windows: the application's exception
// event (the GUI thread's), thread objects' exceptions, C++ exceptions nobody catches, and
// hardware faults through the unhandled-exception filter. Where a C++ exception was thrown comes
// from the throw's wrapper (uMyThrowCapture).
#include "diagnostics/uMyExcept.h"

#include "diagnostics/dlg_MyExcept.h"
#include "diagnostics/uMyMapFile.h"
#include "diagnostics/uMyThrowCapture.h"
#include "diagnostics/uMyTrace.h"
#include "diagnostics/uMyTraceUtils.h"
#include "diagnostics/uMyWinCallstack.h"
#include "platform/forms/forms.h"
#include "platform/forms/threads.h"
#include "platform/sysutils.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <typeinfo>

namespace {

// Set before the hooks are installed, so that an exception during the rest of the set-up finds
// this handler and does not make a second one.
TMyExcept* Instance = nullptr;

std::string Demangled(const char* name) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence std::free. "St13runtime_error" becomes
    // "std::runtime_error"; a name it cannot read is used as it stands.
    std::unique_ptr<char, void (*)(void*)> plain(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}

// The object an exception pointer holds (the thrown object itself, in this run time).
void* ObjectOf(const std::exception_ptr& e) {
    void* object = nullptr;
    static_assert(sizeof(std::exception_ptr) == sizeof(void*));
    // Copies the pointer's bytes without touching the reference count. The result serves for
    // comparison only and must not be kept or freed.
    std::memcpy(&object, &e, sizeof object);
    return object;
}

// Class, message, throw address and frames of a C++ exception.
TExceptionInfo InfoOf(std::exception_ptr e) {
    TExceptionInfo info;
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        info.ClassName = Demangled(typeid(ex).name());
        info.Message = ex.what();
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        // A thrown value outside std::exception, an int for example, has a class name but no
        // message.
        info.ClassName = type ? Demangled(type->name()) : "unknown exception";
    }
    const TThrowRecord& thrown = LastThrowRecord();
    // The record holds the last throw, which may be a different one. Only when the objects match
    // are its frames used; otherwise Address stays 0 and Frames empty.
    if (e && ObjectOf(e) == thrown.Object) {
        for (unsigned i = 0; i < thrown.Count; ++i) {
            const std::uint64_t address =
                OwnAddressAtMapBase(reinterpret_cast<std::uint64_t>(thrown.Frames[i]));
            // Frame 0 is where the throw happened and becomes Address; the others follow in
            // Frames, so BuildErrorLog does not print the first one twice.
            if (i == 0)
                info.Address = address;
            else
                info.Frames.push_back(address);
        }
    }
    return info;
}

// Integer and floating-point faults have separate names: EDivByZero is the integer division,
// EZeroDivide the floating-point one. Codes not listed become EExternalException.
const char* ClassOfCode(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
        return "EAccessViolation";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return "EDivByZero";
    case EXCEPTION_INT_OVERFLOW:
        return "EIntOverflow";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        return "EZeroDivide";
    case EXCEPTION_FLT_OVERFLOW:
        return "EOverflow";
    case EXCEPTION_FLT_UNDERFLOW:
        return "EUnderflow";
    case EXCEPTION_FLT_INVALID_OPERATION:
        return "EInvalidOp";
    case EXCEPTION_STACK_OVERFLOW:
        return "EStackOverflow";
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
        return "EPrivilege";
    default:
        return "EExternalException";
    }
}

std::string Hex16(std::uint64_t value) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(value));
    return text;
}

// A hardware fault cannot be gone on from: its dialog has Continue disabled, and the process
// ends when the handling returns.
LONG WINAPI UnhandledFault(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    TExceptionInfo info;
    info.ClassName = ClassOfCode(record.ExceptionCode);
    const auto at = reinterpret_cast<std::uint64_t>(record.ExceptionAddress);
    // For an access violation Windows puts the kind of access into the first parameter (0 read, 1
    // write, 8 execution) and the address it was aimed at into the second. The count is tested
    // before either is read.
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
        const ULONG_PTR kind = record.ExceptionInformation[0];
        info.Message = "Access violation at address " + Hex16(at) + ". " +
                       (kind == 1   ? "Write"
                        : kind == 8 ? "Execution"
                                    : "Read") +
                       " of address " + Hex16(record.ExceptionInformation[1]);
    } else {
        // The code has 32 bits, so the first eight of the 16 digits are zeros and are cut off:
        // 0xC0000094 shows as "C0000094".
        info.Message = "External exception " + Hex16(record.ExceptionCode).substr(8) +
                       " at address " + Hex16(at);
    }
    // The message above names the address as it was at run time; the stack lines get the one moved
    // to the map's base, so the two can differ for the same instruction.
    info.Address = OwnAddressAtMapBase(at);
    void* frames[64];
    // Taken from inside this filter, at most 64 frames, so the handler's own and the system's
    // dispatching frames come before those of the failing code.
    const unsigned short count = RtlCaptureStackBackTrace(0, 64, frames, nullptr);
    for (unsigned short i = 0; i < count; ++i)
        info.Frames.push_back(OwnAddressAtMapBase(reinterpret_cast<std::uint64_t>(frames[i])));
    ExceptionCannotContinue() = true;
    // The current thread object goes along as sender, since a worker needs it to hand the work to
    // the main thread. While another exception is being handled the call returns at once, and the
    // process ends here all the same.
    EnsureMyExcept().HandleAppException(TThread::CurrentThread(), info);
    TraceTerminateSelf();
}

// Keep this list in step with ClassOfCode: a code added only here would be logged as
// EExternalException. Other codes, such as those of C++ throws and breakpoints, give false and
// take their normal course.
bool IsHardwareFault(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
        return true;
    default:
        return false;
    }
}

// A hardware fault in the program's own code, seen before any frame handler: the system may
// swallow a fault inside a window procedure. Faults elsewhere (which system code may handle
// itself) and every other exception go their usual way.
LONG WINAPI OwnCodeFault(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    const auto at = reinterpret_cast<std::uint64_t>(record.ExceptionAddress);
    // The fault address is moved to the map's base first, as that is the form IsOwnImageAddress is
    // given throughout.
    if (!IsHardwareFault(record.ExceptionCode) || !IsOwnImageAddress(OwnAddressAtMapBase(at)))
        return EXCEPTION_CONTINUE_SEARCH;
    return UnhandledFault(pointers);
}

// A C++ exception that nobody caught (a thread without thread object, or outside the loop).
[[noreturn]] void UncaughtException() {
    ExceptionCannotContinue() = true;
    // std::terminate can also be called with no exception in flight; the pointer is then null and
    // the log has an empty class and message. A terminate handler must not return, so the process
    // ends below.
    EnsureMyExcept().HandleAppException(TThread::CurrentThread(), InfoOf(std::current_exception()));
    TraceTerminateSelf();
}

} // namespace

TMyExcept& EnsureMyExcept() {
    if (Instance)
        return *Instance;
    Instance = new TMyExcept(Application);
    TMyExcept& handler = *Instance;
    // Names the calling thread, so the first call has to come from the main thread.
    SetThreadName(GetCurrentThread(), "MAIN THREAD");
    handler.Steps.ExternalCallstack = GetExternalCallstack;
    handler.Steps.ShowDialog = ShowMyExceptDialog;
    handler.Steps.TerminateSelf = [] { TraceTerminateSelf(); };
    // Holding the reference is fine, as the function is stored inside the handler it refers to.
    handler.Steps.ConvertDbgToMyMap = [&handler](const std::string& text) {
        return ConvertDbgToMyMap(handler, text);
    };
    handler.Steps.RunOnMainThread = [](TObject* sender, const std::function<void()>& call) {
        // A sender that is null or no thread object becomes null here, which Synchronize gets in
        // place of a thread.
        TThread::Synchronize(dynamic_cast<TThread*>(sender), call);
    };
    // Without an Application the GUI event is left out; the hooks below are installed in either
    // case.
    if (Application)
        Application->OnException = [](TObject* sender, std::exception_ptr e) {
            EnsureMyExcept().HandleAppException(sender, InfoOf(e));
        };
    TThread::UnhandledException() = [](TThread* thread, std::exception_ptr e) {
        EnsureMyExcept().HandleAppException(thread, InfoOf(e));
    };
    std::set_terminate(UncaughtException);
    // The 1 puts this handler in front of the other vectored ones, and vectored handlers run
    // before frame handlers. The filter set next is the other end: it sees what nobody else took.
    AddVectoredExceptionHandler(1, OwnCodeFault);
    SetUnhandledExceptionFilter(UnhandledFault);
    if (!StackWalkerReady())
        TraceMessageBox("MyExcept: \"MyWinCallstack_Initialize\" not called in project file!");
    return handler;
}

TMyExcept* ExistingMyExcept() {
    return Instance;
}

void TMyExcept::SetSilentTerminate() {
    // The empty path makes ProcessException skip the file. Both flags below are needed: one takes
    // the dialog away, the other ends the process.
    SetLogFile("");
    ShowDialog = false;
    TerminateOnException = true;
}

std::string ConvertDbgToMyMap(TMyExcept& handler, const std::string& text) {
    if (!DeveloperMode())
        return text;
    // The conversion runs once per process, and its text is kept. Each way of failing returns the
    // text unchanged and leaves DevMapText empty, so the next exception tries again.
    if (handler.DevMapText.empty()) {
        const std::string program = ProgramFilePath();
        // Both files lie beside the program: "C:\App\pad.exe" leads to "C:\App\pad.dbg" and
        // "C:\App\pad.mymap".
        const std::string base = program.substr(0, program.find_last_of('.'));
        const std::string dbg = base + ".dbg", mymap = base + ".mymap";
        if (!TraceFiles().Exists(dbg))
            return text;
        // An old map is removed first, so that a file found after the run must come from this
        // conversion.
        TraceFiles().Delete(mymap);
        TraceRunAndWait(ReadDevIniValue(DevIniFile, "MyMapExe"), "\"" + dbg + "\" /run /convert",
                        10, mymap, SW_SHOWNORMAL);
        std::string converted;
        if (!TraceFiles().Exists(mymap) || !TraceReadFileText(mymap, converted))
            return text;
        handler.DevMapText = TraceTrimControls(converted);
        if (handler.DevMapText.empty()) {
            // An empty result is deleted and not kept, since an empty DevMapText means that no map
            // has been made yet.
            TraceFiles().Delete(mymap);
            return text;
        }
    }
    TMyMapFile map;
    map.LoadFromText(handler.DevMapText);
    return SymbolizeWithDevMap(text, map);
}
