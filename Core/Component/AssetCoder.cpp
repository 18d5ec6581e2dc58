/*
 * Keeps one process-wide coder pointer in an atomic, so Install and Installed need no lock.
 */
#include "Core/Component/AssetCoder.h"

#include <atomic>

namespace {
std::atomic<IAssetCoder*> g_coder{nullptr};
} // namespace

void AssetCoder::Install(IAssetCoder* coder) noexcept { g_coder.store(coder); }

IAssetCoder* AssetCoder::Installed() noexcept { return g_coder.load(); }
