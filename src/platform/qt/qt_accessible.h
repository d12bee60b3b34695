#pragma once
// The painted clients on the desktop's accessibility bus: each part the book describes (a grid
// day, a marker, a tab, a bar) becomes a child of the client with its name, role and place.

namespace quend {

// Called once, after the application object exists.
void InstallAccessibility();

}  // namespace quend
