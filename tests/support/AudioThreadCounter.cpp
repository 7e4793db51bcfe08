/*
 * Puts thin wrappers around the process's allocation, lock and wake-up functions; a wrapper notes
 * the call, then forwards to the real function. A note counts only while a window is open and only
 * on the thread that opened it, and both the window and the tallies live in a few global atomics.
 * On Linux the wrappers are definitions under the public names, so they need no installing,
 * whereas on Windows import tables are rewritten at run time once the original addresses are
 * known. start() clears the tallies and opens the window, peek() reads them, and stop() closes the
 * window before reading.
 */
#include "tests/support/AudioThreadCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUENTA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QUENTA_SANITIZED 1
#endif
#endif
#ifndef QUENTA_SANITIZED
// Sanitizer builds compile none of the wrappers below, so start() and stop() still work there but
// the tallies stay at zero.
#define QUENTA_SANITIZED 0
#endif

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <cstring>
#else
#include <pthread.h>
#include <unistd.h>
#endif

namespace
{
// The window's on/off switch. It is stored last when a window opens, so whoever sees it true also
// sees the thread id and the cleared tallies written before it.
std::atomic<bool> counting { false };
std::atomic<std::uint64_t> countedThread { 0 };
std::atomic<std::int64_t> allocations { 0 }, locks { 0 }, posts { 0 };

// The id is only compared for equality with countedThread, so its numeric value carries no
// meaning.
inline std::uint64_t currentThread() noexcept
{
#if defined(_WIN32)
    return (std::uint64_t) GetCurrentThreadId();
#else
    return (std::uint64_t) pthread_self();
#endif
}

// QUENTA_TRAP_ON_ALLOCATION=n (or QUENTA_TRAP_ON_LOCK=n) stops a debugger at the n-th allocation
// (or lock) counted in one window.
std::atomic<std::int64_t> trapOnAllocation { 0 }, trapOnLock { 0 };

// Runs inside malloc itself, so it must not allocate or lock; two atomic loads and a thread id
// query do neither. The acquire load has to come first, because it pairs with the release store in
// start() and makes the relaxed read of countedThread see the current window's thread.
inline bool isCounted() noexcept
{
    return counting.load (std::memory_order_acquire) && countedThread.load (std::memory_order_relaxed) == currentThread();
}

// Unused where the sanitizers keep their own allocator and the hooks are left out.
[[maybe_unused]] inline void noteAllocation() noexcept
{
    if (isCounted())
    {
        // fetch_add returns the old tally, so adding 1 gives this call's own number, counted from
        // 1. With a trap value of 3 the third call reads 2, gets n = 3 and stops here, before the
        // allocation is made. A trap value of 0 matches no call, which is how the trap is switched
        // off.
        const auto n = allocations.fetch_add (1, std::memory_order_relaxed) + 1;
        if (n == trapOnAllocation.load (std::memory_order_relaxed))
            __builtin_trap();
    }
}

[[maybe_unused]] inline void notePost() noexcept
{
    if (isCounted())
        posts.fetch_add (1, std::memory_order_relaxed);
}

[[maybe_unused]] inline void noteLock() noexcept
{
    if (isCounted())
    {
        // Numbered like the allocations, from 1 in each window. The trap fires before the lock is
        // taken, so the debugger shows the caller about to acquire it.
        const auto n = locks.fetch_add (1, std::memory_order_relaxed) + 1;
        if (n == trapOnLock.load (std::memory_order_relaxed))
            __builtin_trap();
    }
}
} // namespace

//==============================================================================
#if ! QUENTA_SANITIZED && ! defined(_WIN32)
// glibc's own allocator under the names it exports for replacements like this one.
extern "C" {
// The wrappers must forward to these names. Calling malloc or calloc from inside the replacements
// would come straight back to them and recurse without end.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);
void* __libc_memalign (std::size_t, std::size_t);
void* __libc_valloc (std::size_t);
void* __libc_pvalloc (std::size_t);

void* malloc (std::size_t size)
{
    // Noted before the request is made, so a request that fails with null counts as well.
    noteAllocation();
    return __libc_malloc (size);
}

// Forwards without a note: releasing memory does not show up in the tallies. It has to be replaced
// along with malloc so that both ends of a block's life use the same allocator.
void free (void* pointer)
{
    __libc_free (pointer);
}

void* calloc (std::size_t numElements, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (numElements, size);
}

void* realloc (void* pointer, std::size_t size)
{
    // One call is one allocation in the tally, whether the block grows, shrinks or stays where it
    // is.
    noteAllocation();
    return __libc_realloc (pointer, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    // Takes the same route as memalign; both have the alignment as first argument and the size as
    // second.
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    // The alignment must be a power of two and a multiple of the pointer size. With 8-byte
    // pointers, 24 fails because 24 & 23 is 16, 4 fails because 4 % 8 is 4, and 16 passes. A
    // rejected call returns before the note, so it is not counted.
    if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment % sizeof (void*) != 0)
        return EINVAL;

    noteAllocation();
    auto* pointer = __libc_memalign (alignment, size);
    if (pointer == nullptr)
        return ENOMEM;

    *result = pointer;
    // Errors come back as the return value, and *result is written only on success, so after
    // EINVAL or ENOMEM the caller's pointer is unchanged.
    return 0;
}

void* valloc (std::size_t size)
{
    noteAllocation();
    return __libc_valloc (size);
}

void* pvalloc (std::size_t size)
{
    noteAllocation();
    return __libc_pvalloc (size);
}

// glibc's own lock functions under the names it keeps for binaries of before 2.34.
int __pthread_mutex_lock (pthread_mutex_t*);
int __pthread_rwlock_rdlock (pthread_rwlock_t*);
int __pthread_rwlock_wrlock (pthread_rwlock_t*);
// Binds the three references to the named symbol version. The functions above are the public
// names, so the forwards need these other symbols to reach glibc's code instead of calling
// themselves.
__asm__(".symver __pthread_mutex_lock,__pthread_mutex_lock@GLIBC_2.2.5");
__asm__(".symver __pthread_rwlock_rdlock,__pthread_rwlock_rdlock@GLIBC_2.2.5");
__asm__(".symver __pthread_rwlock_wrlock,__pthread_rwlock_wrlock@GLIBC_2.2.5");

int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    // Noted before waiting, so a lock that is free counts just like one that blocks.
    noteLock();
    return __pthread_mutex_lock (mutex);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    noteLock();
    return __pthread_rwlock_rdlock (lock);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    noteLock();
    return __pthread_rwlock_wrlock (lock);
}

ssize_t __write (int, const void*, std::size_t);

// Counts as a post whatever the descriptor is, so a printf that flushes inside the window through
// this function would raise the tally too.
ssize_t write (int fd, const void* data, std::size_t size)
{
    notePost();
    return __write (fd, data, size);
}
} // extern "C"

namespace
{
// Calls __libc_malloc directly and not the malloc above, which would note the same allocation a
// second time. A size of 0 becomes 1, since operator new has to return a real, distinct pointer
// even for an empty request.
void* allocateOrThrow (std::size_t size)
{
    noteAllocation();
    if (auto* pointer = __libc_malloc (size != 0 ? size : 1))
        return pointer;
    throw std::bad_alloc();
}

// Same rules as allocateOrThrow. Note that __libc_memalign wants the alignment first, the reverse
// of this function's own parameters.
void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    if (auto* pointer = __libc_memalign ((std::size_t) alignment, size != 0 ? size : 1))
        return pointer;
    throw std::bad_alloc();
}

// Serves the nothrow forms: a failure is returned as null for the caller to check, where
// allocateOrThrow would raise std::bad_alloc.
void* allocateOrNull (std::size_t size) noexcept
{
    noteAllocation();
    return __libc_malloc (size != 0 ? size : 1);
}

void* allocateAlignedOrNull (std::size_t size, std::align_val_t alignment) noexcept
{
    noteAllocation();
    return __libc_memalign ((std::size_t) alignment, size != 0 ? size : 1);
}
} // namespace

// The full set of forms is replaced so that an allocation made through one of them is noted
// exactly once and comes from the allocator the deletes below release to.
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAlignedOrNull (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return allocateAlignedOrNull (size, alignment); }

// One call fits all the forms, because blocks from __libc_malloc and __libc_memalign are both
// released by __libc_free. The size and alignment arguments are therefore ignored.
void operator delete (void* pointer) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, std::size_t) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, const std::nothrow_t&) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (pointer); }
#endif

//==============================================================================
#if ! QUENTA_SANITIZED && defined(_WIN32)
namespace
{
using MallocFunction = void*(__cdecl*) (std::size_t);
using CallocFunction = void*(__cdecl*) (std::size_t, std::size_t);
using ReallocFunction = void*(__cdecl*) (void*, std::size_t);
using AlignedMallocFunction = void*(__cdecl*) (std::size_t, std::size_t);
using AlignedReallocFunction = void*(__cdecl*) (void*, std::size_t, std::size_t);
using StrdupFunction = char*(__cdecl*) (const char*);
using WcsdupFunction = wchar_t*(__cdecl*) (const wchar_t*);

// These pointers are null until resolveOriginals() fills them. A stub calls through its pointer
// unchecked, so it may be put into an import table only after that.
MallocFunction realMalloc = nullptr;
CallocFunction realCalloc = nullptr;
ReallocFunction realRealloc = nullptr;
AlignedMallocFunction realAlignedMalloc = nullptr;
AlignedReallocFunction realAlignedRealloc = nullptr;
StrdupFunction realStrdup = nullptr;
WcsdupFunction realWcsdup = nullptr;

void* __cdecl countingMalloc (std::size_t size)
{
    noteAllocation();
    return realMalloc (size);
}

void* __cdecl countingCalloc (std::size_t numElements, std::size_t size)
{
    noteAllocation();
    return realCalloc (numElements, size);
}

void* __cdecl countingRealloc (void* pointer, std::size_t size)
{
    noteAllocation();
    return realRealloc (pointer, size);
}

void* __cdecl countingAlignedMalloc (std::size_t size, std::size_t alignment)
{
    noteAllocation();
    return realAlignedMalloc (size, alignment);
}

void* __cdecl countingAlignedRealloc (void* pointer, std::size_t size, std::size_t alignment)
{
    noteAllocation();
    return realAlignedRealloc (pointer, size, alignment);
}

// Needs a stub of its own: the allocation made inside the library does not pass through the
// caller's import of malloc, so it would otherwise go unseen.
char* __cdecl countingStrdup (const char* text)
{
    noteAllocation();
    return realStrdup (text);
}

wchar_t* __cdecl countingWcsdup (const wchar_t* text)
{
    noteAllocation();
    return realWcsdup (text);
}

using PostMessageFunction = BOOL (WINAPI*) (HWND, UINT, WPARAM, LPARAM);

// The W and A variants are separate imports, so each has its own stub and its own original, while
// both add to the same tally.
PostMessageFunction realPostMessageW = nullptr;
PostMessageFunction realPostMessageA = nullptr;

BOOL WINAPI countingPostMessageW (HWND window, UINT message, WPARAM w, LPARAM l)
{
    notePost();
    return realPostMessageW (window, message, w, l);
}

BOOL WINAPI countingPostMessageA (HWND window, UINT message, WPARAM w, LPARAM l)
{
    notePost();
    return realPostMessageA (window, message, w, l);
}

using CriticalSectionFunction = void (WINAPI*) (LPCRITICAL_SECTION);
using SrwLockFunction = void (WINAPI*) (PSRWLOCK);

CriticalSectionFunction realEnterCriticalSection = nullptr;
SrwLockFunction realAcquireSRWLockExclusive = nullptr;
SrwLockFunction realAcquireSRWLockShared = nullptr;

void WINAPI countingEnterCriticalSection (LPCRITICAL_SECTION section)
{
    noteLock();
    realEnterCriticalSection (section);
}

void WINAPI countingAcquireSRWLockExclusive (PSRWLOCK lock)
{
    noteLock();
    realAcquireSRWLockExclusive (lock);
}

void WINAPI countingAcquireSRWLockShared (PSRWLOCK lock)
{
    noteLock();
    realAcquireSRWLockShared (lock);
}

// One import to redirect. library and name select the import table entry, replacement is what gets
// written there, and original stays null until the function has been found.
struct Hook
{
    const char* library;
    const char* name;
    void* replacement;
    void* original;
};

// The order is part of the contract: resolveOriginals() picks the originals by index, 0 for malloc
// up to 11 for PostMessageA. An entry inserted in the middle shifts the later ones onto pointers
// of the wrong type, and the casts hide that from the compiler.
Hook hooks[] = {
    { "msvcrt.dll", "malloc", (void*) &countingMalloc, nullptr },
    { "msvcrt.dll", "calloc", (void*) &countingCalloc, nullptr },
    { "msvcrt.dll", "realloc", (void*) &countingRealloc, nullptr },
    { "msvcrt.dll", "_aligned_malloc", (void*) &countingAlignedMalloc, nullptr },
    { "msvcrt.dll", "_aligned_realloc", (void*) &countingAlignedRealloc, nullptr },
    { "msvcrt.dll", "_strdup", (void*) &countingStrdup, nullptr },
    { "msvcrt.dll", "_wcsdup", (void*) &countingWcsdup, nullptr },
    { "kernel32.dll", "EnterCriticalSection", (void*) &countingEnterCriticalSection, nullptr },
    { "kernel32.dll", "AcquireSRWLockExclusive", (void*) &countingAcquireSRWLockExclusive, nullptr },
    { "kernel32.dll", "AcquireSRWLockShared", (void*) &countingAcquireSRWLockShared, nullptr },
    { "user32.dll", "PostMessageW", (void*) &countingPostMessageW, nullptr },
    { "user32.dll", "PostMessageA", (void*) &countingPostMessageA, nullptr },
};

bool resolveOriginals()
{
    // The lookup runs once and its outcome is kept. A library that is not yet loaded at the first
    // call therefore stays unresolved for the rest of the process, and its hooks are skipped.
    static const bool resolved = [] {
        // GetModuleHandleA finds only libraries already in the process and loads nothing, so
        // resolving does not change what is loaded.
        for (auto& hook : hooks)
            if (auto library = GetModuleHandleA (hook.library))
                hook.original = (void*) GetProcAddress (library, hook.name);

        realMalloc = (MallocFunction) hooks[0].original;
        realCalloc = (CallocFunction) hooks[1].original;
        realRealloc = (ReallocFunction) hooks[2].original;
        realAlignedMalloc = (AlignedMallocFunction) hooks[3].original;
        realAlignedRealloc = (AlignedReallocFunction) hooks[4].original;
        realStrdup = (StrdupFunction) hooks[5].original;
        realWcsdup = (WcsdupFunction) hooks[6].original;
        realEnterCriticalSection = (CriticalSectionFunction) hooks[7].original;
        realAcquireSRWLockExclusive = (SrwLockFunction) hooks[8].original;
        realAcquireSRWLockShared = (SrwLockFunction) hooks[9].original;
        realPostMessageW = (PostMessageFunction) hooks[10].original;
        realPostMessageA = (PostMessageFunction) hooks[11].original;
        // Only these four are required. If another one is missing, its hook keeps a null original
        // and is left out, while the rest still count.
        return realMalloc != nullptr && realCalloc != nullptr && realRealloc != nullptr && realEnterCriticalSection != nullptr;
    }();
    return resolved;
}

// Points the module's imports of the hooked functions at the counting stubs.
void patchImports (HMODULE module)
{
    if (module == nullptr || ! resolveOriginals())
        return;

    // A module handle is the address the image is mapped at. The offsets in its headers are
    // relative to that address, hence the repeated base + offset below.
    auto* base = reinterpret_cast<BYTE*> (module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*> (base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return;

    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*> (base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // No import directory means there is nothing to redirect.
    if (directory.VirtualAddress == 0)
        return;

    // One descriptor per imported library; the list has no length and ends with an entry whose
    // Name is 0.
    for (auto* descriptor = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*> (base + directory.VirtualAddress);
         descriptor->Name != 0;
         ++descriptor)
    {
        const auto* library = reinterpret_cast<const char*> (base + descriptor->Name);

        // The loader overwrites FirstThunk with the resolved addresses, while OriginalFirstThunk
        // still leads to the names. The two arrays run in parallel, so entry i of one belongs to
        // entry i of the other and both pointers must advance together.
        const auto namesOffset = descriptor->OriginalFirstThunk != 0 ? descriptor->OriginalFirstThunk : descriptor->FirstThunk;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*> (base + namesOffset);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*> (base + descriptor->FirstThunk);

        for (; names->u1.AddressOfData != 0; ++names, ++addresses)
        {
            // An import by ordinal has no name to compare, and reading one would follow a number
            // as if it were an offset.
            if (IMAGE_SNAP_BY_ORDINAL (names->u1.Ordinal))
                continue;

            const auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*> (base + names->u1.AddressOfData);
            for (const auto& hook : hooks)
            {
                // A hook without an original must be skipped, as its stub would call through null.
                // Library names are compared without regard to case, because modules spell them
                // differently, whereas function names must match exactly.
                if (hook.original == nullptr || _stricmp (library, hook.library) != 0
                    || std::strcmp (reinterpret_cast<const char*> (byName->Name), hook.name) != 0)
                    continue;

                DWORD oldProtection = 0;
                // The table's page may be read-only, so it is made writable for this one entry and
                // then put back. If the protection can't be changed, the entry keeps its address
                // and calls through it are not counted.
                if (VirtualProtect (&addresses->u1.Function, sizeof (addresses->u1.Function), PAGE_READWRITE, &oldProtection))
                {
                    // Entries are matched by name and not by their current address, so patching a
                    // module again just writes the same stub.
                    addresses->u1.Function = (ULONG_PTR) hook.replacement;
                    VirtualProtect (&addresses->u1.Function, sizeof (addresses->u1.Function), oldProtection, &oldProtection);
                }
            }
        }
    }
}

void patchExecutableOnce()
{
    static const bool patched = [] {
        // A null name asks for the handle of the executable itself.
        patchImports (GetModuleHandleW (nullptr));
        return true;
    }();
    (void) patched;
}
} // namespace
#endif

//==============================================================================
namespace quenta::host::AudioThreadCounter
{
bool isAvailable()
{
#if QUENTA_SANITIZED
    return false;
#elif defined(_WIN32)
    // Also performs the one-time lookup, so asking early settles which libraries are found.
    return resolveOriginals();
#else
    return true;
#endif
}

void watchModule ([[maybe_unused]] void* nativeHandle)
{
#if ! QUENTA_SANITIZED && defined(_WIN32)
    // The executable is patched along with the first watched module, so callers need no separate
    // step for it.
    patchExecutableOnce();
    patchImports (static_cast<HMODULE> (nativeHandle));
#endif
}

void start()
{
    // Read once per process, at the first start(); changing the variable later has no effect. An
    // unset variable or a text that is no number gives 0, which means no trap.
    static const auto trapAllocations = [] { const auto* v = std::getenv ("QUENTA_TRAP_ON_ALLOCATION"); return v != nullptr ? std::atoll (v) : 0; }();
    static const auto trapLocks = [] { const auto* v = std::getenv ("QUENTA_TRAP_ON_LOCK"); return v != nullptr ? std::atoll (v) : 0; }();
    trapOnAllocation.store (trapAllocations, std::memory_order_relaxed);
    trapOnLock.store (trapLocks, std::memory_order_relaxed);

#if ! QUENTA_SANITIZED && defined(_WIN32)
    // Must happen before the window opens, so that the work of patching is not itself counted.
    patchExecutableOnce();
#endif
    // The order matters. Counting goes off first so that an earlier window can't add to tallies
    // being cleared, then the tallies and the thread are set, and the release store of true comes
    // last to publish them together.
    counting.store (false, std::memory_order_release);
    allocations.store (0, std::memory_order_relaxed);
    locks.store (0, std::memory_order_relaxed);
    posts.store (0, std::memory_order_relaxed);
    countedThread.store (currentThread(), std::memory_order_relaxed);
    counting.store (true, std::memory_order_release);
}

Counts stop()
{
    // Closed before reading, so nothing this thread does afterwards is added. The tallies are kept
    // until the next start(), so a later peek() still returns them.
    counting.store (false, std::memory_order_release);
    return peek();
}

Counts peek()
{
    // Three separate loads: exact when the counted thread calls this itself, but while that thread
    // is running elsewhere the three values may come from slightly different moments.
    return { allocations.load (std::memory_order_relaxed), locks.load (std::memory_order_relaxed),
             posts.load (std::memory_order_relaxed) };
}
} // namespace quenta::host::AudioThreadCounter
