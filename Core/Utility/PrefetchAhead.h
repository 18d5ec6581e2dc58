#pragma once
// A walk over a list of scattered objects that asks for what each step will
// load a few items ahead of the step, in stages: the first stage runs
// `Spacing` items ahead times the number of stages, each next stage
// `Spacing` items nearer, then the step. The farthest stage hints from the
// list alone (the object itself: it may be gone by then, a hint never
// faults); a nearer stage reads what a farther one asked for and hints at
// what that points to. Teardowns whose every step waits on loads from all
// over the heap overlap them so. A stage that only hints must be inlined
// (`__attribute__((always_inline))` on the lambda): the compiler drops a
// call to a function whose only work is hints before it would inline it.
#include <cstddef>

template <size_t Spacing, typename List, typename Step, typename... Stages>
void ForEachPrefetchingAhead(List& items, Step&& step, Stages&&... stages)
{
    static_assert(Spacing > 0, "the stages must lie ahead of the step");
    const size_t count = items.size();
    for (size_t i = 0; i < count; ++i) {
        size_t ahead = Spacing * sizeof...(Stages);
        ((i + ahead < count ? static_cast<void>(stages(items[i + ahead])) : static_cast<void>(0), ahead -= Spacing),
         ...);
        step(items[i]);
    }
}
