// What only some compilers understand, behind one project name, so the code builds with any.
#pragma once

// For the few calls on the per-record path that the optimizer would leave out of line although
// a measurement shows that inlining them pays; each use says what it saves. Not in the
// WebAssembly build, where the module's size is held to a bound: there the copies made in
// every caller weigh far more than the little speed they bring the page.
#if defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define ZEL_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define ZEL_ALWAYS_INLINE inline
#endif

// The opposite, for a rare path that would otherwise take its own copies of hot code inlined
// into it; each use says why.
#if defined(__GNUC__)
#define ZEL_NEVER_INLINE [[gnu::noinline]]
#else
#define ZEL_NEVER_INLINE
#endif
