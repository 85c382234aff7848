// Runs a test step on a thread whose stack is as small as the one Windows gives a thread by
// default (1 MiB), so that a step that needs more fails the run there and here alike.
#pragma once
#include <exception>
#include <functional>
#include <stdexcept>

#ifndef _WIN32
#include <pthread.h>
#endif

constexpr unsigned SmallStackSize = 1024 * 1024;

inline void RunOnSmallStack(const std::function<void()>& step) {
    struct TCall {
        const std::function<void()>* Step;
        std::exception_ptr Error;
        static void Run(TCall* call) {
            try {
                (*call->Step)();
            } catch (...) {
                call->Error = std::current_exception();
            }
        }
    } call{&step, nullptr};
#ifdef _WIN32
    HANDLE thread = CreateThread(
        nullptr, SmallStackSize,
        [](void* arg) -> DWORD {
            TCall::Run(static_cast<TCall*>(arg));
            return 0;
        },
        &call, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread)
        throw std::runtime_error("CreateThread failed");
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
#else
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, SmallStackSize);
    pthread_t thread;
    const int rc = pthread_create(
        &thread, &attr,
        [](void* arg) -> void* {
            TCall::Run(static_cast<TCall*>(arg));
            return nullptr;
        },
        &call);
    pthread_attr_destroy(&attr);
    if (rc != 0)
        throw std::runtime_error("pthread_create failed");
    pthread_join(thread, nullptr);
#endif
    if (call.Error)
        std::rethrow_exception(call.Error);
}
