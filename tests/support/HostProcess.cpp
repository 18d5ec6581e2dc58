/*
 * Runs programs through the shell with popen and decodes PNG files with libpng. RunProgram starts
 * and finishes in one call, while a StartedProgram holds its pipe until Finish has read it to the
 * end; the destructor closes the pipe only if Finish did not.
 */
#include "tests/support/HostProcess.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdio>

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    // Single quotes allow no escapes inside, so a quote ends the string, adds an escaped quote and
    // starts it again: a'b becomes 'a'\''b'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

HostRun RunProgram(const std::string& program, const std::string& arguments, const std::string& environment)
{
    return StartedProgram(program, arguments, environment).Finish();
}

StartedProgram::StartedProgram(const std::string& program, const std::string& arguments,
                               const std::string& environment)
    : pipe_(popen((environment + " " + Quoted(program) + " " + arguments + " 2>&1").c_str(), "r"))
{
}

StartedProgram::~StartedProgram()
{
    if (pipe_)
        pclose(pipe_);
}

HostRun StartedProgram::Finish()
{
    HostRun run;
    if (!pipe_)
        return run;
    char buffer[512];
    while (size_t got = fread(buffer, 1, sizeof buffer, pipe_))
        run.output.append(buffer, got);
    const int status = pclose(pipe_);
    // Cleared so that the destructor does not close it again; a second Finish returns exit code -1
    // and no output.
    pipe_ = nullptr;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

PixelImage ReadPng(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    PixelImage pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return pixels;
    image.format = PNG_FORMAT_RGBA;
    pixels.width = static_cast<int32_t>(image.width);
    pixels.height = static_cast<int32_t>(image.height);
    pixels.bytes.resize(PNG_IMAGE_SIZE(image));
    // A negative stride stores the last row first.
    if (!png_image_finish_read(&image, nullptr, pixels.bytes.data(), -static_cast<int32_t>(image.width) * 4,
                               nullptr))
        return PixelImage{};
    return pixels;
}
