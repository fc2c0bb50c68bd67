// An X server of a test's own: Xvfb on a free display number, ended with the
// object, or earlier by End() (as a session's end ends its server).
#pragma once

#include <sys/types.h>

#include <string>

class GxTestXServer {
public:
    GxTestXServer();
    ~GxTestXServer();
    GxTestXServer(const GxTestXServer&) = delete;
    GxTestXServer& operator=(const GxTestXServer&) = delete;

    // ":N"; empty when Xvfb did not start.
    const std::string& Display() const { return m_Display; }
    // Ends the server and returns once it is gone.
    void End();

private:
    pid_t m_Pid = -1;
    std::string m_Display;
};
