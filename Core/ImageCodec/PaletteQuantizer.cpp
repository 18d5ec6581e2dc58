/*
 * Builds a palette either by dividing brightness into equal steps or by training 256 colour
 * neurons on a sample of the pixels. The neural path must run InitNetwork, Learn, UnbiasNetwork
 * and BuildIndex in that order before SearchIndex maps the pixels, because each relies on the
 * state left by the one before. They share network_, where elements 0 to 2 are the colour and
 * element 3 is the palette number once learning is over. The learning state is reset on each run,
 * so one object can serve several calls, but not at the same time.
 */
#include "Core/ImageCodec/PaletteQuantizer.h"

#include <cstdlib>
#include <utility>

namespace {
// Colours carry 4 fractional bits while learning, so 255 is stored as 4080.
constexpr int kNetBiasShift = 4;
constexpr int kCycles = 100;
constexpr int kIntBiasShift = 16;
constexpr int kIntBias = 1 << kIntBiasShift;
constexpr int kGammaShift = 10;
constexpr int kBetaShift = 10;
constexpr int kBeta = kIntBias >> kBetaShift;
constexpr int kBetaGamma = kIntBias << (kGammaShift - kBetaShift);
// 2048, a radius of 32 neurons in units of 1/64; that matches the 32 slots of radiusPower_.
constexpr int kInitRadius = (PaletteQuantizer::kNetSize >> 3) * 64;
constexpr int kRadiusBiasShift = 6;
constexpr int kRadiusDecrement = 30;
constexpr int kInitAlpha = 1 << 10;
constexpr int kRadBias = 1 << 8;
constexpr int kAlphaRadBias = 1 << 18;
constexpr int kPrimes[4] = {499, 491, 487, 503};
// Above 765, the largest distance three bytes can give, so the first neuron examined is accepted.
constexpr int kSearchStart = 1100;
} // namespace

void PaletteQuantizer::Quantize(int32_t mode, const uint8_t* pixels, uint32_t pixelCount, uint32_t paletteSize,
                                uint8_t* palette, uint8_t* indices)
{
    if (!pixels || !palette || !indices || paletteSize == 0 || paletteSize > 256)
        return;
    if (mode == kGreyRamp)
        QuantizeGrey(pixels, pixelCount, paletteSize, palette, indices);
    else if (mode == kNeural)
        QuantizeNeural(pixels, pixelCount, paletteSize, palette, indices);
}

void PaletteQuantizer::QuantizeGrey(const uint8_t* pixels, uint32_t pixelCount, uint32_t paletteSize,
                                    uint8_t* palette, uint8_t* indices) const
{
    for (uint32_t i = 0; i < pixelCount; ++i) {
        const uint8_t* p = pixels + 4 * static_cast<size_t>(i);
        // The sum is at most 765, so dividing by 768 keeps the index below paletteSize. With 4
        // entries white gives 4 * 765 / 768 = 3, and entry 3 below is grey 192.
        indices[i] = static_cast<uint8_t>(paletteSize * (p[0] + p[1] + p[2]) / 768);
    }
    for (uint32_t k = 0; k < paletteSize; ++k) {
        const auto grey = static_cast<uint8_t>(k * 256 / paletteSize);
        palette[4 * k] = palette[4 * k + 1] = palette[4 * k + 2] = grey;
        palette[4 * k + 3] = 255;
    }
}

void PaletteQuantizer::QuantizeNeural(const uint8_t* pixels, uint32_t pixelCount, uint32_t paletteSize,
                                      uint8_t* palette, uint8_t* indices)
{
    sampleBytes_ = static_cast<uint64_t>(pixelCount) * 3;
    samples_.reset(new uint8_t[sampleBytes_ ? sampleBytes_ : 1]);
    for (uint32_t i = 0; i < pixelCount; ++i)
        for (int c = 0; c < 3; ++c)
            samples_[3 * static_cast<size_t>(i) + c] = pixels[4 * static_cast<size_t>(i) + c];
    InitNetwork();
    Learn();
    UnbiasNetwork();
    BuildIndex();
    for (uint32_t i = 0; i < pixelCount; ++i) {
        const uint8_t* p = pixels + 4 * static_cast<size_t>(i);
        indices[i] = static_cast<uint8_t>(SearchIndex(p[0], p[1], p[2]));
    }
    // BuildIndex has reordered the neurons by green, so the palette slot comes from element 3, the
    // same number SearchIndex returns.
    for (const auto& neuron : network_) {
        const int k = neuron[3];
        if (k < 0 || static_cast<uint32_t>(k) >= paletteSize)
            continue;
        for (int c = 0; c < 3; ++c)
            palette[4 * k + c] = static_cast<uint8_t>(neuron[c]);
        palette[4 * k + 3] = 255;
    }
    samples_.reset();
}

void PaletteQuantizer::InitNetwork()
{
    for (int i = 0; i < kNetSize; ++i) {
        // Starts the neurons along the grey diagonal: (i << 12) / 256 is 16 * i, which is grey i
        // in scaled form.
        network_[i][0] = network_[i][1] = network_[i][2] = (i << (kNetBiasShift + 8)) / kNetSize;
        network_[i][3] = 0;
        frequency_[i] = kIntBias / kNetSize;
        bias_[i] = 0;
    }
}

void PaletteQuantizer::FillRadiusPower(int alpha, int radius)
{
    // The factor falls with the square of the distance from the winner: at radius 32 and distance
    // 16 it is alpha * 192, three quarters of full strength. Radius 0 skips the loop and with it a
    // division by zero.
    for (int i = 0; i < radius; ++i)
        radiusPower_[i] = alpha * (((radius * radius - i * i) * kRadBias) / (radius * radius));
}

void PaletteQuantizer::Learn()
{
    const int alphaDecrement = 30 + (sampleFactor_ - 1) / 3;
    const uint64_t length = sampleBytes_;
    // One pixel in ten is sampled, and alpha and radius shrink about 100 times in all: 100000
    // pixels give 10000 samples and a delta of 100. Small images need the minimum of 1, or the
    // modulo in the loop would divide by zero.
    const uint64_t samplePixels = length / (3 * static_cast<uint64_t>(sampleFactor_));
    uint64_t delta = samplePixels / kCycles;
    if (delta == 0)
        delta = 1;
    int alpha = kInitAlpha;
    int radius = kInitRadius;
    int rad = radius >> kRadiusBiasShift;
    if (rad <= 1)
        rad = 0;
    FillRadiusPower(alpha, rad);

    // A prime that does not divide the length makes the walk visit every pixel before any repeats.
    // Step and length are both multiples of 3, so position stays on a pixel's first byte.
    uint64_t step = 3 * kPrimes[3];
    for (int prime : {kPrimes[0], kPrimes[1], kPrimes[2]}) {
        if (length % prime != 0) {
            step = 3 * static_cast<uint64_t>(prime);
            break;
        }
    }
    uint64_t position = 0;
    for (uint64_t i = 0; i < samplePixels;) {
        const uint8_t* p = samples_.get() + position;
        const int b = p[0] << kNetBiasShift;
        const int g = p[1] << kNetBiasShift;
        const int r = p[2] << kNetBiasShift;
        const int winner = Contest(b, g, r);
        AlterSingle(alpha, winner, b, g, r);
        if (rad)
            AlterNeighbours(rad, winner, b, g, r);
        // The step can be longer than a small image: wrap by the remainder.
        position = (position + step) % length;
        ++i;
        if (i % delta == 0) {
            // Both shrink by a fraction of themselves: the first time alpha goes from 1024 to 993
            // and radius from 2048 to 1980, which is 30 neurons.
            alpha -= alpha / alphaDecrement;
            radius -= radius / kRadiusDecrement;
            rad = radius >> kRadiusBiasShift;
            if (rad <= 1)
                rad = 0;
            FillRadiusPower(alpha, rad);
        }
    }
}

int PaletteQuantizer::Contest(int b, int g, int r)
{
    int bestDistance = ~(1 << 31);
    int bestBiasDistance = bestDistance;
    int best = -1;
    int bestBiased = -1;
    for (int i = 0; i < kNetSize; ++i) {
        const int* n = network_[i];
        const int distance = std::abs(n[0] - b) + std::abs(n[1] - g) + std::abs(n[2] - r);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
        // Each win by plain distance lowers a neuron's bias by 65536, which adds 16 to its
        // distance here, so neurons that win often give way to others.
        const int biasDistance = distance - (bias_[i] >> (kIntBiasShift - kNetBiasShift));
        if (biasDistance < bestBiasDistance) {
            bestBiasDistance = biasDistance;
            bestBiased = i;
        }
        const int betaFrequency = frequency_[i] >> kBetaShift;
        frequency_[i] -= betaFrequency;
        bias_[i] += betaFrequency << kGammaShift;
    }
    frequency_[best] += kBeta;
    bias_[best] -= kBetaGamma;
    return bestBiased;
}

void PaletteQuantizer::AlterSingle(int alpha, int i, int b, int g, int r)
{
    int* n = network_[i];
    n[0] -= (alpha * (n[0] - b)) / kInitAlpha;
    n[1] -= (alpha * (n[1] - g)) / kInitAlpha;
    n[2] -= (alpha * (n[2] - r)) / kInitAlpha;
}

void PaletteQuantizer::AlterNeighbours(int radius, int i, int b, int g, int r)
{
    // Both limits are exclusive, so -1 and kNetSize let the first and last neuron be reached. The
    // loop walks outwards on both sides, and the pull weakens with the distance m.
    const int lo = i - radius < -1 ? -1 : i - radius;
    const int hi = i + radius > kNetSize ? kNetSize : i + radius;
    int j = i + 1;
    int k = i - 1;
    int m = 1;
    const auto move = [b, g, r](int* n, int64_t a) {
        n[0] -= static_cast<int>((a * (n[0] - b)) / kAlphaRadBias);
        n[1] -= static_cast<int>((a * (n[1] - g)) / kAlphaRadBias);
        n[2] -= static_cast<int>((a * (n[2] - r)) / kAlphaRadBias);
    };
    while (j < hi || k > lo) {
        const int a = radiusPower_[m < 32 ? m : 31];
        ++m;
        if (j < hi)
            move(network_[j++], a);
        if (k > lo)
            move(network_[k--], a);
    }
}

void PaletteQuantizer::UnbiasNetwork()
{
    for (int i = 0; i < kNetSize; ++i) {
        for (int c = 0; c < 3; ++c) {
            // Drops the fractional bits and clamps; BuildIndex uses green as an index into 256
            // slots, so it must not leave 0 to 255.
            const int value = network_[i][c] >> kNetBiasShift;
            network_[i][c] = value < 0 ? 0 : (value > 255 ? 255 : value);
        }
        network_[i][3] = i;
    }
}

void PaletteQuantizer::BuildIndex()
{
    constexpr int kLast = kNetSize - 1;
    int previous = 0;
    int start = 0;
    for (int i = 0; i < kNetSize; ++i) {
        int smallest = i;
        int smallValue = network_[i][1];
        for (int j = i + 1; j < kNetSize; ++j) {
            if (network_[j][1] < smallValue) {
                smallest = j;
                smallValue = network_[j][1];
            }
        }
        if (smallest != i)
            for (int c = 0; c < 4; ++c)
                std::swap(network_[i][c], network_[smallest][c]);
        if (smallValue != previous) {
            // A green value maps to the middle of its run, and values with no neuron map to the
            // start of the next run. With greens 10, 10, 14 at the front, netIndex_[10] is (0 + 2)
            // >> 1 = 1 and slots 11 to 13 hold 2.
            netIndex_[previous] = (start + i) >> 1;
            for (int j = previous + 1; j < smallValue; ++j)
                netIndex_[j] = i;
            previous = smallValue;
            start = i;
        }
    }
    netIndex_[previous] = (start + kLast) >> 1;
    for (int j = previous + 1; j < 256; ++j)
        netIndex_[j] = kLast;
}

int PaletteQuantizer::SearchIndex(int b, int g, int r) const
{
    int bestDistance = kSearchStart;
    int best = -1;
    int i = netIndex_[g];
    int j = i - 1;
    const auto consider = [&](const int* p, int distance) {
        distance += std::abs(p[0] - b);
        if (distance < bestDistance) {
            distance += std::abs(p[2] - r);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = p[3];
            }
        }
    };
    // Walks up and down from the start position in turn. Since green is sorted, a side can stop
    // once its green difference alone reaches the best distance.
    while (i < kNetSize || j >= 0) {
        if (i < kNetSize) {
            const int* p = network_[i];
            const int distance = p[1] - g;
            if (distance >= bestDistance) {
                i = kNetSize;
            } else {
                ++i;
                consider(p, std::abs(distance));
            }
        }
        if (j >= 0) {
            const int* p = network_[j];
            const int distance = g - p[1];
            if (distance >= bestDistance) {
                j = -1;
            } else {
                --j;
                consider(p, std::abs(distance));
            }
        }
    }
    return best < 0 ? 0 : best;
}
