"""The content compiler: assets/ (TOML, CSV, PNG) -> the bundle (document.json, audio, pictures)."""
