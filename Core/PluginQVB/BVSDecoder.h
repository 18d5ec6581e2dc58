#pragma once
// Reads a behavior XML document (BEHAVIOR, HEADER with PARAM elements,
// SCRIPT with the script in CDATA sections) into a description. Expat parses
// the UTF-16 text in one call with its entity-amplification protection on
// and without external entities. One parse at a time per decoder.
#include "Core/PluginQVB/BehaviorDescription.h"

#include <cstdint>
#include <exception>

class PublishableFactory;
class ServiceProvider;
class Stream;
struct XML_ParserStruct;

class BVSDecoder {
public:
    BVSDecoder() = default;
    BVSDecoder(const BVSDecoder&) = delete;
    BVSDecoder& operator=(const BVSDecoder&) = delete;
    virtual ~BVSDecoder();

    // Keeps the provider and its publishable factory; a null provider or
    // service raises 0x80044844.
    virtual HRESULT Initialize(ServiceProvider* provider);
    virtual HRESULT Uninitialize();

    // 1 for "<?xml", else by the first little-endian word: 3 for 0, 2 below
    // 0xFFFF, 0 otherwise. Fewer than five bytes classify as 0.
    static int32_t Identify(const uint8_t* bytes, size_t size);
    // The whole stream in one zero-terminated block the caller frees with
    // delete[]; a read failure after some bytes ends the data.
    virtual HRESULT ReadAll(Stream* stream, char** buffer, int32_t* size);
    // Fills the description; failures raise (a document expat rejects is
    // logged and raises 0x80044850).
    virtual HRESULT Parse(const WideString& text, BehaviorDescription& description);

private:
    static void OnStartElement(void* self, const char* name, const char** attributes);
    static void OnCDataStart(void* self);
    static void OnCDataEnd(void* self);
    static void OnCharacterData(void* self, const char* text, int length);

    void StartElement(const char* name, const char** attributes);
    void ReadParam(const char** attributes);
    void Reset();
    // A failure inside a handler stops the parser; it is raised after.
    void Fail();

    ServiceProvider* provider_ = nullptr;
    PublishableFactory* publishableFactory_ = nullptr;
    XML_ParserStruct* parser_ = nullptr;
    WideString name_;
    int32_t version_ = 0;
    WideString script_;
    BehaviorDescription::ParameterMap params_;
    std::exception_ptr failure_;
};
