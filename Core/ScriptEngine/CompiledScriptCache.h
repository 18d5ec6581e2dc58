#pragma once
// The programs of one script world compiled for a scope of their own, kept
// by their exact text: ten thousand behaviors sharing one program compile
// it once and each runs it in its own scope. A compiled script carries the
// file name it was first compiled under. Bounded by count and by the text
// held; the least recently used goes first, and a text larger than the
// whole budget is compiled each time without being kept.
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

class CompiledScriptCache {
public:
    static constexpr size_t kMaxEntries = 256;
    static constexpr size_t kMaxTextUnits = size_t{1} << 19;

    CompiledScriptCache() = default;
    CompiledScriptCache(const CompiledScriptCache&) = delete;
    CompiledScriptCache& operator=(const CompiledScriptCache&) = delete;

    // The script of the text, compiled under the file name when none is
    // held; null with the compiler's exception pending when it fails. The
    // file name the script carries goes to compiledFileName. In the realm
    // of the world, which must be entered.
    JSScript* Get(JSContext* context, const char* fileName, std::u16string_view text, std::string* compiledFileName);
    // Lets go of every script: before the world's realm goes.
    void Clear() noexcept;

    size_t GetCount() const noexcept { return entries_.size(); }
    uint64_t GetCompileCount() const noexcept { return compiles_; }

private:
    struct Entry {
        Entry(JSContext* context, std::u16string_view text, std::string fileName, JSScript* script)
            : text(text), fileName(std::move(fileName)), script(context, script)
        {
        }
        const std::u16string text;
        const std::string fileName;
        JS::PersistentRooted<JSScript*> script;
    };

    static JSScript* Compile(JSContext* context, const char* fileName, std::u16string_view text);
    void EvictBeyond(size_t entries, size_t textUnits) noexcept;

    // Most recently used first; the index's keys view the entries' texts.
    std::list<Entry> entries_;
    std::unordered_map<std::u16string_view, std::list<Entry>::iterator> index_;
    size_t textUnits_ = 0;
    uint64_t compiles_ = 0;
};
