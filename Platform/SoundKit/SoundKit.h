#pragma once
// Our sound kit: streams opened through five file callbacks by a name only
// the callbacks understand, their format found from their data (RIFF/WAVE
// PCM, Ogg Vorbis, MPEG audio), each decoded on a thread of its own, mixed
// into up to 128 voices with volume and pan 0-255 and a master volume, and
// played through SDL audio or through a null output that keeps real time on
// a clock of its own, or, switched to manual stepping, only moves when the
// caller advances it. Every call may come from any thread.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace SoundKit {

using FileHandle = uint32_t;

// Set (to anything) by a program whose user asked it to be quiet: the kit
// keeps back its line that sound plays nowhere for want of a device.
inline constexpr const char* kQuietVariable = "TUVIK_QUIET";

// How the kit reaches a stream's bytes. A callback must not throw.
struct FileCallbacks {
    // Opens what the name stands for; false when there is nothing.
    bool (*open)(const void* name, FileHandle* handle) = nullptr;
    void (*close)(FileHandle handle) = nullptr;
    // Bytes read into the buffer; 0 at the end or on failure.
    int32_t (*read)(void* buffer, int32_t size, FileHandle handle) = nullptr;
    // Mode 0 from the start, 1 from the current position, 2 from the end;
    // 0 on success.
    int32_t (*seek)(FileHandle handle, int32_t position, int32_t mode) = nullptr;
    // The position; negative when there is none.
    int32_t (*tell)(FileHandle handle) = nullptr;
};

enum class Output {
    // SDL audio when a device opens, otherwise null; TUVIK_AUDIO=null
    // forces null.
    Automatic,
    Sdl,
    // No device: the mixer runs on the null output's real-time clock, or
    // only when AdvanceNullOutput asks it to (SetNullOutputManual).
    Null,
};

constexpr float kVersion = 1.0f;
constexpr int32_t kMaxVoices = 128;
constexpr int32_t kNoVoice = -1;

// Stream modes.
constexpr uint32_t kLoopOff = 1;
constexpr uint32_t kLoopNormal = 2;

float GetVersion();
// The output the next Init uses.
void SetOutput(Output output);
// Starts the output at the mixing rate with up to maxVoices voices (at most
// kMaxVoices). False when it is already running or the arguments are bad.
bool Init(int32_t mixRate, int32_t maxVoices);
// Stops every voice and the output. Open streams stay valid until closed.
void Close();
bool IsInitialised();
// The output in use; Null also when the kit is closed.
Output GetOutputInUse();
int32_t GetMixRate();

void SetFileCallbacks(const FileCallbacks& callbacks);
// 0 silent .. 255 full, applied to every voice.
void SetMasterVolume(int32_t volume);
int32_t GetMasterVolume();

class Stream;

// Opens the stream by name through the file callbacks and starts decoding
// it, from startMs on (clamped to the length). Null when the file does not
// open or its data is no sound the kit decodes (malformed data included);
// whyNot then says why. The start is taken before decoding begins: a file
// that cannot go back (a download still arriving) could not be moved once
// the decoder has read past it.
Stream* OpenStream(const void* name, uint32_t mode, std::string* whyNot = nullptr, int32_t startMs = 0);
// Stops its voice, ends its decoding (waiting a bounded time) and frees it.
bool CloseStream(Stream* stream);
// The same, waiting at most that long for its decoder.
bool CloseStream(Stream* stream, std::chrono::milliseconds wait);
// Where decoding goes on, in ms from the start (clamped to the length).
bool SetStreamTime(Stream* stream, int32_t ms);
// 0 when unknown.
int32_t GetStreamLengthMs(Stream* stream);
// Called once when a stream that does not loop has played to its end (or
// failed), on a kit thread or in AdvanceNullOutput, never after CloseStream
// returned. It must not close the stream itself.
using EndCallback = void (*)(Stream* stream, void* userData);
bool SetEndCallback(Stream* stream, EndCallback callback, void* userData);
// Why decoding failed; empty while it has not.
std::string GetStreamError(Stream* stream);
// Decoder threads still decoding, those of closed streams that were left to
// end on their own included.
int32_t GetRunningDecoderCount();

// A free voice playing the stream (taking it from any voice it had), or
// kNoVoice. Volume 255 and pan 128 until set.
int32_t PlayStream(Stream* stream, bool paused);
class PushStream;

// A free voice playing a stream its owner fills (taking it from any voice
// it had), or kNoVoice when the kit is not running or no voice is free.
// Volume 255 and pan 128 until set. The voice holds the stream until it is
// stopped or the kit closes.
int32_t PlayPushStream(const std::shared_ptr<PushStream>& stream, bool paused);

// Voice operations; a voice that ended or was stopped is gone, and calls
// on it do nothing and answer false.
bool StopVoice(int32_t voice);
bool SetPaused(int32_t voice, bool paused);
bool GetPaused(int32_t voice);
bool IsPlaying(int32_t voice);
bool SetVolume(int32_t voice, int32_t volume);
// 0 left, 128 centre, 255 right.
bool SetPan(int32_t voice, int32_t pan);

// Whether the null output moves only when AdvanceNullOutput is called
// (tests) rather than on its real-time clock (the default). Takes effect
// at the next Init.
void SetNullOutputManual(bool manual);

// With the null output stepped by hand: mixes the next frames (interleaved stereo floats,
// -1..1) as that much time passing, waiting for the decoders to keep up.
// False when the null output is not in use or runs on its clock.
bool AdvanceNullOutput(float* stereoFrames, int32_t frames);

} // namespace SoundKit
