// The system's name and version as the screens and lists show them.
namespace quorvel {
extern const char* const kSystemName = "Quorvel";
}
