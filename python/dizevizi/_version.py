# The package version is the library's version.
__version__ = "1.8.73.1"
