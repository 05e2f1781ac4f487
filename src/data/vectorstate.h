#pragma once

// Clears the upper halves of the processor's wide vector registers (x86-64 with AVX; nothing
// elsewhere). Some library code leaves them in use when it returns, and from then on every
// non-AVX floating-point or vector instruction pays a merge penalty: the database engine, built
// for plain SSE2, ran 40-65% slower in such a process. Called before the engine's heavy work.
void ClearUpperVectorState();
