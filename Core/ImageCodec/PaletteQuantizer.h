#pragma once
// Reduces four-byte pixels (blue, green, red, alpha) to a palette of at most
// 256 colours and one index per pixel: a grey ramp, or a self-organising
// neural network (Dekker's NeuQuant with its published parameters).
#include <cstdint>
#include <memory>

class PaletteQuantizer {
public:
    static constexpr int32_t kGreyRamp = -1;
    static constexpr int32_t kNeural = 0;
    static constexpr int kNetSize = 256;

    virtual ~PaletteQuantizer() = default;

    // Palette entries are {byte 0, byte 1, byte 2, 255} of the pixels'
    // byte order. The caller provides n entries (n at most 256) and one index
    // per pixel. Another mode writes nothing.
    void Quantize(int32_t mode, const uint8_t* pixels, uint32_t pixelCount, uint32_t paletteSize, uint8_t* palette,
                  uint8_t* indices);

private:
    void QuantizeGrey(const uint8_t* pixels, uint32_t pixelCount, uint32_t paletteSize, uint8_t* palette,
                      uint8_t* indices) const;
    void QuantizeNeural(const uint8_t* pixels, uint32_t pixelCount, uint32_t paletteSize, uint8_t* palette,
                        uint8_t* indices);

    void InitNetwork();
    void Learn();
    void UnbiasNetwork();
    void BuildIndex();
    int SearchIndex(int b, int g, int r) const;
    int Contest(int b, int g, int r);
    void AlterSingle(int alpha, int i, int b, int g, int r);
    void AlterNeighbours(int radius, int i, int b, int g, int r);
    void FillRadiusPower(int alpha, int radius);

    int network_[kNetSize][4] = {};
    int netIndex_[256] = {};
    int bias_[kNetSize] = {};
    int frequency_[kNetSize] = {};
    int radiusPower_[32] = {};
    std::unique_ptr<uint8_t[]> samples_;
    uint64_t sampleBytes_ = 0;
    int sampleFactor_ = 10;
};
