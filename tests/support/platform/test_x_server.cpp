#include "support/platform/test_x_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

GxTestXServer::GxTestXServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    m_Pid = fork();
    if (m_Pid == 0) {
        // Ends with the thread that made it, whichever way the test ends;
        // says nothing on the test's streams, which its runner waits to see
        // closed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display's number and a newline once it takes clients.
    char c = 0;
    while (m_Pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n') m_Display += c;
    close(fds[0]);
    if (!m_Display.empty()) m_Display = ":" + m_Display;
}

GxTestXServer::~GxTestXServer() {
    End();
}

void GxTestXServer::End() {
    if (m_Pid <= 0) return;
    kill(m_Pid, SIGTERM);
    waitpid(m_Pid, nullptr, 0);
    m_Pid = -1;
}
