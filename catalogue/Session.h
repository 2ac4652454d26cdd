// What a pane, a dialog or a run works on: the catalogue, the client
// environment and the connection. The objects themselves stay process-wide;
// only the application object and the headless mode take them from there and
// hand a Session on, so everything else (and every test) can be given its own.
#pragma once

namespace pellix {

class Reporter;
struct ClientEnvironment;
struct ConnectionSettings;
struct TaskCatalogue;

struct Session {
    TaskCatalogue& catalogue;
    ClientEnvironment& environment;
    ConnectionSettings& connection;
};

// The process-wide objects as a Session. For the application object and the
// headless mode only.
Session processSession();

// The start-up data, in the order the main frame's construction needs it:
// client detection from the configured registry file, then the catalogue,
// only when a SQL*Plus program was found. Returns the detection's verdict.
bool LoadStartupData(const Session& session, Reporter& reporter);

} // namespace pellix
