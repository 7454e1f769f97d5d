// Resources by type and id, looked up in the table the build embeds.
#include "platform/resources.h"

ResourceBytes FindResource(ResourceType type, int id) {
  for (size_t i = 0; i < kEmbeddedResourceCount; ++i) {
    const EmbeddedResource& resource = kEmbeddedResources[i];
    if (resource.type == type && resource.id == id) {
      return {resource.begin, static_cast<size_t>(resource.end - resource.begin)};
    }
  }
  return {};
}
