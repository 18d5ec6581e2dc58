#pragma once
// How a node's or material's own opacity fraction enters the walk's opacity
// product. A fraction is kept as written (a script's opacity of 200 reads
// back 200), but it is held to 0..1 before it multiplies, so one out of range
// never makes up for another: 2 over 0.5 draws as 1 over 0.5, and two
// negative fractions draw nothing rather than a positive product.

inline float OpacityTimes(float inherited, float ownFraction) noexcept
{
    // NaN, which a checked write never stores, counts as nothing.
    const float held = ownFraction > 0.0f ? (ownFraction < 1.0f ? ownFraction : 1.0f) : 0.0f;
    return inherited * held;
}
