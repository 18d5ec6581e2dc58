#include "tests/support/HostProcess.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdio>

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

HostRun RunProgram(const std::string& program, const std::string& arguments, const std::string& environment)
{
    HostRun run;
    const std::string command = environment + " " + Quoted(program) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, got);
    const int status = pclose(pipe);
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
