// Keeps the engine library non-empty while its first classes are written.
namespace engine {}
