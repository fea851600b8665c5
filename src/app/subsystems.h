#pragma once

// Lets every subsystem register its start-up steps, pages and hooks. Called
// once by the client before anything else is made.
void registerSubsystems();
